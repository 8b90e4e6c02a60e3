// The search against the plain line scan it replaces: the same records, on the
// corpus book and on random texts built to hit the awkward cases.
#include "core/document/document.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/search.h"
#include "core/homographs/word_locate.h"
#include "core/text/fileio.h"
#include "core/text/lines.h"
#include "search_reference.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace akc;

namespace {

// Each call fills a new table, so the returned list holds the records of this one run and nothing
// left over from the run before.
std::vector<FoundRecord> fastRecords(const HomographDictionary& d, const std::string& text, bool ignoreCase,
                                     int N) {
    FoundTable t;
    SearchHomographs(d, text, ignoreCase, N, t, nullProgress());
    return t.allRecords();
}

// The same records as the reference, each placed on its own word of the text (the
// reference does not place them).
void expectSameRecords(const std::string& text, std::vector<FoundRecord> fast,
                       const std::vector<FoundRecord>& ref, bool ignoreCase) {
    // The loop indexes both lists by i, so the sizes must agree first. A failed ASSERT leaves just
    // this helper, and the calling test goes on with its next pass.
    ASSERT_EQ(fast.size(), ref.size());
    const CharIndex index(text);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_TRUE(fast[i].wordCharPos) << "record " << i;
        const std::size_t b = index.byteOf(*fast[i].wordCharPos);
        // The key is folded here, so a capitalised occurrence can match too. The exact letters are
        // compared below, for the case-sensitive run.
        const WordMatch m = wordAt(text, b, foldForMatch(fast[i].omograph));
        ASSERT_TRUE(m.matches) << "record " << i << " at " << *fast[i].wordCharPos;
        if (!ignoreCase)
            ASSERT_EQ(text.substr(b, m.endByte - b), fast[i].omograph) << "record " << i;
        // The reference leaves the position empty, so it is cleared before whole records are
        // compared. The list came by value, and the caller's copy keeps its positions.
        fast[i].wordCharPos.reset();
        ASSERT_EQ(fast[i], ref[i]) << "record " << i;
    }
}

} // namespace

TEST(SearchEquivalence, RandomTextsGiveTheReferenceRecords) {
    // Keys, their capitalised and ё forms, longer words holding them, a key with a
    // capital, words outside Windows-1251, punctuation and every kind of line break.
    const std::vector<std::string> vocab = {"замок",  "Замок",    "ЗАМОК",    "замки", "подзамок", "все",
                                            "всё",    "Всё",      "Ира",      "ира",   "ключ",     "ключом",
                                            "бе́лый",  "☺",        "日本",     "a",     "word",     "«замок»",
                                            "кто-то", "все-таки", "İstanbul", "ǅ",     "x"};
    const std::vector<std::string> seps = {" ",  " ",  " ", ", ", ". ", " — ", "-",
                                           "\t", "  ", "(", ")",  "\"", "; "};
    const std::vector<std::string> breaks = {"\n", "\r\n", "\r", "\n\n"};
    // "замок" has two entry lines, so an occurrence of it gives two records, and their order is
    // compared as well.
    auto d = akc::test::dictOf(
        {"замок=за́мок,замо́к", "все=все́,всё", "Ира=И́ра", "ключ=клю́ч", "x=y", "кто=кто́", "замок=второй"});
    // The fixed seed gives the same 300 texts on each run. Taking remainders of the raw output
    // keeps them the same across standard libraries, which the library's distributions would not.
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int lines = 1 + static_cast<int>(rng() % 6);
        for (int l = 0; l < lines; ++l) {
            // From 0 to 24 words: with N from 1 to 4 the phrase window is 2N+1, or 3 to 9 words,
            // so both whole short lines and cut long ones occur.
            int words = static_cast<int>(rng() % 25);
            if (rng() % 5 == 0)
                text += " ";
            for (int w = 0; w < words; ++w) {
                if (w)
                    text += seps[rng() % seps.size()];
                text += vocab[rng() % vocab.size()];
            }
            if (rng() % 3 == 0)
                text += ".";
            // Lines before the last need a break, and the last gets one about half the time. The
            // generator is drawn for this choice on the last line alone, so reordering the
            // condition changes the later texts.
            if (l + 1 < lines || rng() % 2)
                text += breaks[rng() % breaks.size()];
        }
        int N = 1 + static_cast<int>(rng() % 4);
        for (bool ignoreCase : {true, false}) {
            SCOPED_TRACE("round " + std::to_string(round) + (ignoreCase ? " all" : " onepass"));
            expectSameRecords(text, fastRecords(d, text, ignoreCase, N),
                              SearchHomographsReference(d, text, ignoreCase, N), ignoreCase);
        }
    }
}

TEST(SearchEquivalence, CorpusBookGivesTheReferenceRecords) {
    const std::filesystem::path corpus = std::filesystem::path(AKC_SHARED_DIR) / "corpus";
    const auto book = corpus / "txt" / "tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    const auto hmg = corpus / "hmg" / "homographs-russian_g2p.hmg";
    if (!std::filesystem::exists(book) || !std::filesystem::exists(hmg))
        GTEST_SKIP() << "no corpus";
    HomographDictionary d;
    ASSERT_TRUE(LoadHomographsList(d, hmg.string()).ok);
    // The exact count ties the test to this list: a changed list or a loader that drops lines
    // stops here, before the records are compared.
    ASSERT_EQ(d.entryCount(), 10757u);
    const std::string text = joinLines(openDocument(book.string()).viewLines);
    for (bool ignoreCase : {true, false}) {
        auto fast = fastRecords(d, text, ignoreCase, 3);
        // Two empty lists would compare equal, so a minimum number of records is required first.
        EXPECT_GT(fast.size(), 1000u);
        expectSameRecords(text, fast, SearchHomographsReference(d, text, ignoreCase, 3), ignoreCase);
    }
}
