// Phoneme substitution: the cases of the word scan, and the fast substitution
// against the literal one on random texts and on the corpus book.
#include "core/document/document.h"
#include "core/lexicons/phonemes.h"
#include "core/lexicons/pls_index.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"
#include "core/text/words.h"

#include "pls_search_reference.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace akc;

namespace {

// Keys are converted to Windows-1251, the form in which the index holds them, while values go in
// as the UTF-8 bytes given.
PLSIndex makeIndex(std::initializer_list<std::pair<const char*, const char*>> entries) {
    PLSIndex index;
    for (const auto& [k, v] : entries)
        index.append(utf8ToCp1251(k), v);
    return index;
}

// Joins the lines again, so an expected text has the break of joinLines whatever breaks the input
// had.
std::string substitute(std::string_view text, const PLSIndex& index, int passes = 5) {
    return joinLines(SearchPLSWords(text, passes, false, index, nullProgress()).TextLines);
}

std::string mk(std::string_view value) {
    return phonemeMarkup(value);
}

const std::string P = std::string(kEllipsisPause);

// position starts at -1, so the 0 expected later proves that setPosition was really called.
struct RecordingProgress : Progress {
    std::vector<std::string> statuses;
    std::int64_t range = -1, position = -1;
    void status(const std::string& t) override { statuses.push_back(t); }
    void setRange(std::int64_t m) override { range = m; }
    void setPosition(std::int64_t v) override { position = v; }
};

} // namespace

TEST(SearchPLSWords, CasesOfTheWordScan) {
    const PLSIndex index = makeIndex({{"замок", "z a m o k"}, {"еж", "jo sh"}, {"кто-то", "k t o t o"}});
    // Neither key is the whole hyphenated word, so a replacement can come only from looking up the
    // parts.
    const PLSIndex parts = makeIndex({{"кто", "KTO"}, {"то", "TO"}});
    // z becomes a markup holding x, and a later pass turns that x into y, so the result shows that
    // markups are scanned again.
    const PLSIndex chain = makeIndex({{"z", "x"}, {"x", "y"}});
    struct Case {
        const char* what;
        // A reference, so the indexes above must outlive the array of cases.
        const PLSIndex& index;
        std::string text, expected;
    };
    // The last three cases differ in what they keep: a blank before an ellipsis stays and the
    // pause follows it, an ellipsis straight after a word leaves a full stop and a blank before
    // the pause, and a lone full stop after a blank is dropped while the blank stays.
    const Case cases[] = {
        {"a word and its full stop", index, "Старый замок.", "Старый " + mk("z a m o k") + "."},
        {"letter case must match", index, "Замок стоит.", "Замок стоит."},
        {"ё is not е", index, "ёж и еж", "ёж и " + mk("jo sh")},
        {"guillemets belong to the word", index, "«замок» и замок", "«замок» и " + mk("z a m o k")},
        {"a hyphenated word whole", index, "кто-то пришёл", mk("k t o t o") + " пришёл"},
        {"its parts in the second pass", parts, "кто-то", mk("KTO") + "-" + mk("TO")},
        {"a stress mark is outside Windows-1251: never replaced", index, "зам\u0301ок", "зам\u0301ок"},
        {"words inside markup are looked up again", chain, "z", "<phoneme_ph=\"" + mk("y") + "\"/>"},
        {"lines keep their breaks", index, "замок\r\nзамок\nзамок", joinLines({3, mk("z a m o k")})},
        {"blank and ellipsis", index, "замок ...", mk("z a m o k") + " " + P},
        {"ellipsis after a word", index, "замок...", mk("z a m o k") + ". " + P},
        {"blank before a full stop", index, "да .", "да "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(substitute(c.text, c.index), c.expected) << c.what;
}

TEST(SearchPLSWords, BusyLineNeedsPassesAndFiveMayNotReachAll) {
    const PLSIndex index = makeIndex({{"a", "x"}});
    // Substitutes in a line of the given number of "a" words and counts those still standing as
    // words of their own; the replaced ones have become markup around x.
    auto left = [&](std::size_t words, int passes) {
        std::string text;
        for (std::size_t i = 0; i < words; ++i)
            text += "a ";
        std::string out = substitute(text, index, passes);
        WordSet w;
        std::size_t n = 0;
        forEachWord(out, WordDelimiters(), [&](std::string_view word, std::size_t) { n += word == "a"; });
        return n;
    };
    // The scan counts the words once: each markup adds two, so half the line is done.
    EXPECT_EQ(left(4, 1), 2u);
    // Each pass starts from the result of the one before, so the two words left by the first are
    // reached by a later one.
    EXPECT_EQ(left(4, 5), 0u);
    // 200 words outlast the five passes; the check asks only that some remain, not how many.
    EXPECT_GT(left(200, 5), 0u);
}

TEST(SearchPLSWords, ReportsTheFoundWordsOfEachPass) {
    // The text holds each of the three keys once as a whole word, hence the 3 of the first pass.
    // The values are not keys themselves, so the second pass finds 0 and the run ends after two of
    // its five passes.
    const PLSIndex index = makeIndex({{"кто", "KTO"}, {"то", "TO"}, {"кто-то", "k"}});
    RecordingProgress p;
    PLSSearchResult r = SearchPLSWords("кто-то кто\r\nто", 5, true, index, p);
    EXPECT_EQ(p.statuses, (std::vector<std::string>{"Найдено уникальных фонем в тексте : 3.",
                                                    "Найдено уникальных фонем в тексте : 0."}));
    EXPECT_EQ(r.passesRun, 2);
    EXPECT_EQ(p.position, 0);
    // Empty although the first pass found three words, in keeping with a last pass that found
    // none.
    EXPECT_TRUE(r.FoundWords.empty());

    RecordingProgress empty;
    r = SearchPLSWords("слово...", 5, true, PLSIndex{}, empty);
    // Nothing whole in the first pass: the second still looks for the parts.
    EXPECT_EQ(empty.statuses, (std::vector<std::string>{"Найдено уникальных фонем в тексте : 0.",
                                                        "Найдено уникальных фонем в тексте : 0."}));
    // The ellipsis is rewritten even with an empty index, so this step does not depend on a word
    // being found.
    EXPECT_EQ(joinLines(r.TextLines), "слово. " + P);
}

TEST(SearchPLSWords, SameAsTheLiteralScanOnRandomTexts) {
    // A small vocabulary, so that words repeat on a line, keys hide in values and
    // markups, and hyphens and dots meet.
    const std::vector<std::string> vocab{"a", "b", "ab", "а", "б",   "кто", "то",          "кто-то",
                                         "x", ">", "Ф",  "ф", "a-b", "«a»", "зам\u0301ок", "…"};
    const std::vector<std::string> seps{" ", "  ", "-", ", ", ". ", "...", " ...", " .", "\"", "\t"};
    // The fixed seed and the plain remainder make a failing round come back in the same build; the
    // failure text names the round and prints its input.
    std::mt19937 rng(20261215);
    auto pick = [&](const auto& v) { return v[rng() % v.size()]; };
    for (int round = 0; round < 100; ++round) {
        // One to eight entries are drawn from sixteen words, so a key can occur twice and the two
        // scans must agree on which entry wins.
        PLSIndex index;
        const int entries = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < entries; ++e) {
            std::string value = pick(vocab);
            // About one value in three has two words, which gives the next pass more to look up
            // inside a markup.
            if (rng() % 3 == 0)
                value += " " + pick(vocab);
            index.append(utf8ToCp1251(pick(vocab)), value);
        }
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 6);
        for (int l = 0; l < lines; ++l) {
            // A line may get no words at all, so empty lines are compared too.
            const int words = static_cast<int>(rng() % 10);
            for (int w = 0; w < words; ++w)
                text += pick(vocab) + pick(seps);
            text += rng() % 3 ? "\r\n" : "\n";
        }
        const int passes = 1 + static_cast<int>(rng() % 5);
        ASSERT_EQ(SearchPLSWords(text, passes, false, index, nullProgress()).TextLines,
                  SearchPLSWordsReference(text, passes, index))
            << "round " << round << "\n"
            << text << "\n"
            << index.text();
    }
}

TEST(SearchPLSWords, SameAsTheLiteralScanOnTheCorpusBook) {
    const std::string book =
        std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    if (!std::filesystem::exists(book))
        GTEST_SKIP() << "no corpus";
    Lines view = openDocument(book).viewLines;
    // The minimum keeps resize from padding a shorter book with empty lines.
    view.resize(std::min<std::size_t>(view.size(), 600));
    const std::string text = joinLines(view);
    // Every 7th distinct word of the slice (and its lower-case form) with a made-up
    // phoneme: many hits per line, capitals and hyphenated words among them.
    WordSet words;
    ExtractAllWords(utf8ToCp1251(text), WordDelimiters(), words);
    PLSIndex index;
    std::size_t i = 0;
    // Takes words 0, 7, 14 and so on. The value reads i after the increment, so these get "ph 1",
    // "ph 8" and "ph 15".
    for (const auto& w : words)
        if (i++ % 7 == 0)
            index.append(w, "ph " + std::to_string(i));
    // Every value above starts with the word ph, so this entry makes later passes replace inside
    // the markups made by earlier ones.
    index.append(utf8ToCp1251("ph"), "loop");
    const Lines fast = SearchPLSWords(text, 5, false, index, nullProgress()).TextLines;
    EXPECT_EQ(fast, SearchPLSWordsReference(text, 5, index));
    // Without this check the comparison would also hold if both scans left the text untouched.
    EXPECT_NE(fast, splitLines(text));
}

TEST(ReplaceCurrentFile, PreparesTheSubstitutedLinesAndLeavesTheTextAlone) {
    const PLSIndex index = makeIndex({{"замок", "z a m o k"}});
    // The 1100 letters make the line long enough to be cut, and they follow the full stop
    // directly, without a blank.
    const std::string memo = "Старый замок." + std::string(1100, 'x') + ", конец";
    ReplaceCurrentFileResult r = ReplaceCurrentFile(memo, index, nullProgress());
    EXPECT_FALSE(r.cancelled);
    // The long line is cut after its comma, not after the full stop.
    ASSERT_EQ(r.PreparedLines.size(), 2u);
    // The comma and its blank stay with the first piece, so the second begins at a word.
    EXPECT_EQ(r.PreparedLines[0], "Старый " + mk("z a m o k") + "." + std::string(1100, 'x') + ", ");
    EXPECT_EQ(r.PreparedLines[1], "конец");
}
