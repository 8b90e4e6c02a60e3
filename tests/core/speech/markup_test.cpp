// What the synthesiser is given for a text, and the way back to the text's positions.
#include "core/speech/markup.h"
#include "core/speech/phoneme_table.h"

#include <gtest/gtest.h>

namespace akc::speech {
namespace {

// A run of Latin letters as it is handed over: a blank after every 80.
std::string cut80(const std::string& run) {
    std::string out;
    for (std::size_t at = 0; at < run.size(); at += 80)
        out += (at > 0 ? " " : "") + run.substr(at, 80);
    return out;
}

// A stand-in dictionary: "замок" is read z|a|m|'o|k.
StressRewriter fakeRewriter() {
    return StressRewriter([](const std::string& w) { return w == "замок" ? "z|a|m|'o|k" : std::string(); });
}

TEST(Markup, TranslationTable) {
    struct Case {
        const char* in;
        bool xml;
        const char* out;
    };
    for (const Case& c : {
             Case{"Текст <silence msec=\"300\"/>дальше", true, "Текст <break time=\"300ms\"/>дальше"},
             Case{"<silence_msec=\"1200\"/>", true, "<break time=\"1200ms\"/>"},
             Case{"a < b & c > d", true, "a &lt; b &amp; c &gt; d"},
             Case{"<silence msec=\"300\"/>", false, "&lt;silence msec=\"300\"/&gt;"},
             Case{"A &amp; B", true, "A &amp; B"},
             Case{"A &amp; B", false, "A &amp;amp; B"},
             Case{"\xEF\xBB\xBFМама", false, "Мама"},
             Case{"<phoneme ph=\"z a m o k\"/>.", true, "[[z|a|m|o|k]]."},
             Case{"<phoneme_ph=\"z_a_m_o_k\"/> стоит", true, "[[z|a|m|o|k]] стоит"},
             Case{"<phoneme ph=\"ˈzamək\"/>замок", true, "[[z|'a|m|V|k]]"},
             Case{"<phoneme ph=\"z a W o k\"/>замок", true, "замок"},       // W: no Russian counterpart
             Case{"<phoneme ph=\"z a W\"/>, да", true, "z a W, да"},        // never silence
             Case{"<phoneme ph=\"\"z a m o k\"/>", true, "[[z|'a|m|o|k]]"}, // a quote inside: X-SAMPA stress
             Case{"<phoneme ph=\"a\"b\"/>", true, "[[a|b]]"},
             // A value read from its spelling goes as text does: no other alphabet, no stray mark.
             Case{"<phoneme ph=\u03D0\u0250\u0301>", true, " \u0250"},
             Case{"Начало <silence msec=\"30", true, "Начало &lt;silence msec=\"30"}, // unterminated
             Case{"<emph>Да</emph>", true, "Да"},
             Case{"<silence msec=\"x\"/>", true, ""},
             Case{"[[z]] и ]]", false, "[ [z]] и ]]"},
             Case{"За́мок и замо́к.", false, "[[z|'A|m|V|k]] и замок."},
             Case{"ударе́", false, "ударе"}, // no reading known: spelled without the mark
             Case{"о́-о", false, "о-о"},
         }) {
        SCOPED_TRACE(c.in);
        StressRewriter r = fakeRewriter();
        EXPECT_EQ(translateForSynthesis(c.in, c.xml, r).text, c.out);
    }
}

// Phoneme input the synthesiser cannot take (a word of phonemes longer than any real
// word crashes it) never reaches it: the word is read from its spelling and the first
// such word is named in the notice.
TEST(Markup, OverlongPhonemeInputIsReadFromTheSpelling) {
    const std::string a100(100, 'a'), a101(101, 'a'), a400(400, 'a');
    std::string spaced, joined100 = "a"; // X-SAMPA symbols between blanks make one word of phonemes
    for (int i = 0; i < 400; ++i)
        spaced += "a ";
    for (int i = 1; i < 100; ++i)
        joined100 += "|a";
    // A marked word whose reading comes back overlong.
    std::string consonants;
    for (int i = 0; i < 200; ++i)
        consonants += "n|";
    StressRewriter longReading([&](const std::string&) { return "V|" + consonants + "'o"; });
    struct Case {
        std::string in, out, named; // named: the word the notice names; "" = no notice
    };
    for (const Case& c : {
             Case{"<phoneme ph=\"" + a100 + "\"/>слово", "[[" + joined100 + "]]", ""},
             Case{"<phoneme ph=\"" + a101 + "\"/>слово", "слово", "слово"},
             Case{"<phoneme ph=\"" + spaced + "\"/>слово.", "слово.", "слово"},
             Case{"<phoneme_ph=\"" + a400 + "\"/> и", cut80(a400) + " и", a400.substr(0, 30) + "…"},
             // An overlong value spelled out opens no phoneme input either.
             Case{"<phoneme ph=\"W[[" + a400 + "]]\"/>", "W  " + cut80(a400) + "  ", ""},
             Case{"О́но и " + std::string(300, 'a'), "Оно и " + cut80(std::string(300, 'a')), "О́но"},
         }) {
        SCOPED_TRACE(c.in.substr(0, 60));
        const Translated t = translateForSynthesis(c.in, true, longReading);
        EXPECT_EQ(t.text, c.out);
        if (c.named.empty())
            EXPECT_EQ(t.notice, "");
        else
            EXPECT_EQ(t.notice,
                      "Произношение «" + c.named + "» длиннее любого слова: вместо него читается написание.");
    }
    // Only the first word is named; the rest of the text is translated as usual.
    StressRewriter r = fakeRewriter();
    const Translated two = translateForSynthesis(
        "<phoneme ph=\"" + a400 + "\"/>раз <phoneme ph=\"" + a400 + "\"/>два за́мок", true, r);
    EXPECT_EQ(two.text, "раз два [[z|'A|m|V|k]]");
    EXPECT_NE(two.notice.find("«раз»"), std::string::npos);
}

// A run without a blank longer than espeak-ng takes ("т.е. " and a word of 82 letters
// crash it) gets a blank where it passes 80 bytes; escapes, entities and phoneme input
// stay whole, and positions still map back.
TEST(Markup, LongRunsWithoutABlankAreCut) {
    auto letters = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "а";
        return s;
    };
    std::string dotted;
    for (int i = 0; i < 85; ++i)
        dotted += "A.";
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {
             Case{"т.е. " + letters(90), "т.е. " + letters(40) + " " + letters(40) + " " + letters(10)},
             Case{dotted + " слово",
                  dotted.substr(0, 80) + " " + dotted.substr(80, 80) + " " + dotted.substr(160) + " слово"},
             Case{letters(45) + " " + letters(40) + ".",
                  letters(40) + " " + letters(5) + " " + letters(40) + " ."},
             Case{letters(39) + "б&amp;", letters(39) + "б &amp;"},
             Case{letters(39) + "&b", letters(39) + " &amp;b"},
             Case{letters(38) + "«за́мок", letters(38) + "« [[z|'A|m|V|k]]"},
             Case{letters(36) + "у́дар", letters(36) + "удар"}, // 80 bytes without the mark
             Case{"<phoneme ph=\"W" + std::string(100, 'b') + "\"/>",
                  "W" + std::string(79, 'b') + " " + std::string(21, 'b')},
         }) {
        SCOPED_TRACE(c.in.substr(0, 40));
        StressRewriter r = fakeRewriter();
        EXPECT_EQ(translateForSynthesis(c.in, true, r).text, c.out);
    }
    StressRewriter r = fakeRewriter();
    const Translated t = translateForSynthesis("т.е. " + letters(90), true, r);
    EXPECT_EQ(t.map.userStart(45), 45u); // the blank stands for the letter after it
    EXPECT_EQ(t.map.userStart(46), 45u);
    EXPECT_EQ(t.map.userStart(96), 94u);
    EXPECT_EQ(t.map.userEnd(97), 95u);
}

TEST(Markup, PhonemeInputFits) {
    EXPECT_TRUE(phonemeInputFits(""));
    EXPECT_TRUE(phonemeInputFits("z|'A|m|V|k"));
    EXPECT_TRUE(phonemeInputFits(std::string(100, 'a') + " " + std::string(100, 'a')));
    EXPECT_TRUE(phonemeInputFits("a|" + std::string(99, 'a') + "|"));
    EXPECT_FALSE(phonemeInputFits("z " + std::string(101, 'a')));
    EXPECT_FALSE(phonemeInputFits(std::string(50, '\'') + std::string(51, 'a')));
}

// Control characters would end or confuse the synthesiser's text (a NUL ends it);
// pauses add up without overflowing however many there are.
TEST(Markup, ControlCharactersAndManyPauses) {
    StressRewriter r = fakeRewriter();
    const Translated nul = translateForSynthesis(std::string("Раз.\0 Два\x01три", 22), true, r);
    EXPECT_EQ(nul.text, "Раз.  Два три");
    EXPECT_EQ(nul.userCharCount, 13u);
    // Characters of other alphabets than Latin and Cyrillic go as blanks, one each.
    const Translated other = translateForSynthesis("ди\u0381 \u0384α\u0970१ и ϐ שלום ä", true, r);
    EXPECT_EQ(other.text, "ди" + std::string(7, ' ') + "и" + std::string(8, ' ') + "ä");
    EXPECT_EQ(other.map.userStart(9), 9u);
    std::string pauses;
    for (int i = 0; i < 3000; ++i)
        pauses += "<silence msec=\"999999\"/>";
    EXPECT_EQ(translateForSynthesis(pauses + "Да", true, r).leadingSilenceMs, 3000 * std::int64_t{999999});
}

TEST(Markup, LexiconPronunciations) {
    EXPECT_EQ(lexiconToEspeak("z a m o k"), "z|a|m|o|k");
    EXPECT_EQ(lexiconToEspeak("\"z a m o k"), "z|'a|m|o|k"); // X-SAMPA stress moves to the vowel
    EXPECT_EQ(lexiconToEspeak("p' a t'"), "p|;|a|t|;");      // X-SAMPA palatalisation
    EXPECT_EQ(lexiconToEspeak("ˈpʲatʲ"), "p|;|'a|t|;");      // IPA
    EXPECT_EQ(lexiconToEspeak("t͡ʃaɕːa"), "tS|a|S|;|a");
    EXPECT_EQ(lexiconToEspeak("tS a s\\ a"), "tS|a|S|;|a");
    EXPECT_FALSE(lexiconToEspeak("z a W o k"));
    EXPECT_FALSE(lexiconToEspeak("ʘ"));
    EXPECT_FALSE(lexiconToEspeak(""));
}

TEST(Markup, PositionsMapBackToTheCallersText) {
    StressRewriter r = fakeRewriter();
    // Escapes, a tag and a rewritten word before the word "стоит".
    const std::string user = "A&B <silence msec=\"5\"/> за́мок стоит";
    Translated t = translateForSynthesis(user, true, r);
    ASSERT_EQ(t.text, "A&amp;B <break time=\"5ms\"/> [[z|'A|m|V|k]] стоит");
    const std::size_t outStoit = 43, userStoit = 31;
    EXPECT_EQ(t.map.userStart(outStoit), userStoit);
    EXPECT_EQ(t.map.userEnd(outStoit + 5), userStoit + 5);
    // Inside the phoneme input: the whole marked word.
    EXPECT_EQ(t.map.userStart(30), 24u);
    EXPECT_EQ(t.map.userEnd(32), 30u);
    EXPECT_EQ(t.map.userStart(2), 1u); // inside "&amp;": the "&"
    EXPECT_EQ(t.map.userStart(7), 3u); // "B" then the blank
    EXPECT_EQ(t.userCharCount, 36u);
}

TEST(Markup, SentenceRanges) {
    auto s = sentenceRanges("  Один. «Два?» Три…\r\nЧетыре\r\n\r\nт.е. пять");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].charPos, 2u);
    EXPECT_EQ(s[0].charLen, 5u);
    EXPECT_EQ(s[1].charPos, 8u);
    EXPECT_EQ(s[1].charLen, 6u);
    EXPECT_EQ(s[2].charLen, 4u);
    EXPECT_EQ(s[3].charPos, 21u);
    EXPECT_EQ(s[3].charLen, 6u);
    EXPECT_EQ(s[4].charPos, 31u); // "т.е." ends where a blank follows
    EXPECT_EQ(s[5].charLen, 4u);
    EXPECT_TRUE(sentenceRanges(" \r\n ").empty());
}

} // namespace
} // namespace akc::speech
