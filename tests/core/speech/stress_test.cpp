// The stress the user marks is the stress the synthesiser reads.
#include "speech_test_support.h"

#include "core/speech/stress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace akc::speech {
namespace {

using test::markedVowel;
using test::primaryStressVowel;

// Letters and phonemes are compared by vowel index, counted from 0, so the check holds only while
// each vowel letter yields one vowel phoneme. The rewritten word goes through the synthesiser once
// more, so what is tested is what it reads and not just the string the rewriter built.
TEST(StressRewrite, MarkedVowelCarriesThePrimaryStress) {
    ASSERT_TRUE(EspeakLibrary::instance().ready()) << EspeakLibrary::instance().error();
    StressRewriter rewriter = test::espeakRewriter();
    for (const char* word : {"за́мок",  "замо́к",      "му́ка",      "мука́",  "сто́ит", "стои́т",
                             "уже́",    "головы́",     "го́ловы",    "плачу́", "пла́чу", "юла́",
                             "ю́ность", "ка́к-нибудь", "по-ру́сски", "За́мок", "ЗАМО́К", "вы́сокоу́ровневый",
                             "ёлка",   "ёлочка́",     "еда́",       "е́да",   "жена́",  "этажа́",
                             "э́таж",   "воды́",       "во́ды",      "руки́",  "ру́ки",  "я́блоко",
                             "яблоко́"}) {
        SCOPED_TRACE(word);
        const std::string spoken = test::spokenPhonemesOf(rewriter, word);
        // In "головы́" the mark follows the third vowel letter, which gives 2; with two marks, as
        // in "вы́сокоу́ровневый", the first one counts.
        const int marked = markedVowel(word);
        if (marked < 0) { // ё alone: the synthesiser's own stress, the mark-free word is read as is
            EXPECT_EQ(spoken, EspeakLibrary::instance().phonemesOf(word));
            continue;
        }
        EXPECT_EQ(primaryStressVowel(spoken), marked) << spoken;
    }
}

// With phonemes true the text is phoneme input without its [[ ]]; with false it is the spelling
// without the mark, used where the synthesiser already stresses that vowel. Moving the stress also
// changes vowel quality: in "за́мок" the a becomes 'A and the former 'o becomes V.
TEST(StressRewrite, KnownPhonemeStrings) {
    StressRewriter rewriter = test::espeakRewriter();
    struct Case {
        const char* word;
        bool phonemes;
        const char* text;
    };
    for (const Case& c :
         {Case{"за́мок", true, "z|'A|m|V|k"}, Case{"замо́к", false, "замок"}, Case{"му́ка", false, "мука"},
          Case{"мука́", true, "m|u|k|'A"}, Case{"стои́т", false, "стоит"}, Case{"сто́ит", true, "s|t|'o|i|t"},
          Case{"уже́", true, "u|Z|'E"}, Case{"головы́", true, "g|V|l|%%V#|v|'y"},
          Case{"За́мок", true, "z|'A|m|V|k"}, Case{"Замо́к", false, "Замок"}}) {
        SCOPED_TRACE(c.word);
        StressedWord w = rewriter.rewrite(c.word);
        EXPECT_EQ(w.phonemes, c.phonemes);
        EXPECT_EQ(w.text, c.text);
    }
}

TEST(StressRewrite, PhonemesThatDoNotPairWithTheLettersLeaveTheWordToTheSynthesiser) {
    // The word has two vowel letters and the reading only one vowel, so index 0 cannot be matched
    // to a phoneme.
    EXPECT_FALSE(moveStress("замок", "z|'o|k", {0}));         // one vowel short
    EXPECT_FALSE(moveStress("замок", "z|a|(en)m|'o|k", {0})); // a language switch
    EXPECT_FALSE(moveStress("замок", "z|a|m|'o|k", {1}));     // already there
    EXPECT_EQ(moveStress("замок", "z|a|m|'o|k", {0}), "z|'A|m|V|k");
    // This reading has at most one vowel for the two letters, so rewrite falls back to the
    // spelling and still drops the mark.
    StressRewriter never([](const std::string&) { return std::string("x|y|z"); });
    EXPECT_EQ(never.rewrite("за́мок").text, "замок");
}

TEST(StressRewrite, TwoMarksGiveThePrimaryToTheFirst) {
    // Indices 0 and 3 are ы and у; the reading's own stress sits on index 4, the 'o. The primary
    // goes to ы, and у keeps a secondary stress, written with a comma.
    auto r = moveStress("высокоуровневый", "v|y|s|V|k|V|u|r|'o|v|n;|i|v|y|j", {0, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(primaryStressVowel(*r), 0);
    EXPECT_NE(r->find(",u"), std::string::npos) << *r;
}

// Every one-mark variant of the corpus dictionary, read back from the synthesiser.
TEST(StressRewrite, CorpusDictionaryHitRate) {
    const std::filesystem::path file =
        std::filesystem::path(AKC_SHARED_DIR) / "corpus/hmg/homographs-russian_g2p.hmg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no corpus at " << file;
    std::ifstream in(file, std::ios::binary);
    StressRewriter rewriter = test::espeakRewriter();
    int variants = 0, hits = 0, pairsDiffer = 0, pairs = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Left in place, the byte order mark would hide a leading '#' and the comment line could
        // be taken for an entry.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        std::vector<std::string> spoken;
        std::size_t from = eq + 1;
        // An entry is a key, '=' and variants separated by commas. After the last variant from
        // becomes size + 1, which ends the loop; an empty variant has no mark and is skipped.
        while (from <= line.size()) {
            std::size_t comma = line.find(',', from);
            if (comma == std::string::npos)
                comma = line.size();
            const std::string variant = line.substr(from, comma - from);
            from = comma + 1;
            const int marked = markedVowel(variant);
            if (marked < 0)
                continue;
            spoken.push_back(test::spokenPhonemesOf(rewriter, variant));
            ++variants;
            if (primaryStressVowel(spoken.back()) == marked)
                ++hits;
        }
        // Only lines with exactly two marked variants count as pairs; both spellings must lead to
        // different phonemes for the mark to be heard.
        if (spoken.size() == 2) {
            ++pairs;
            pairsDiffer += spoken[0] != spoken[1];
        }
    }
    const double rate = 100.0 * hits / variants;
    RecordProperty("stress_hit_rate_percent", std::to_string(rate));
    std::cout << "stress on the marked vowel: " << hits << " of " << variants << " (" << rate << " %); pairs "
              << "that differ: " << pairsDiffer << " of " << pairs << "\n";
    // Guards against a high rate drawn from a file that was barely parsed.
    EXPECT_GT(variants, 20000);
    EXPECT_GE(rate, 99.5); // the synthesiser's own guess: 43 %
    // Integer division rounds the bound down: 150 pairs need 148 that differ.
    EXPECT_GE(pairsDiffer, pairs * 99 / 100);
}

} // namespace
} // namespace akc::speech
