// What the synthesiser is given for a text, and the way back to the text's positions.
#include "core/speech/markup.h"
#include "core/speech/phoneme_table.h"

#include <gtest/gtest.h>

namespace akc::speech {
namespace {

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
