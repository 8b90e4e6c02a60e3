#include "core/homographs/cleanup.h"
#include "core/homographs/search.h"
#include "core/text/delimiters.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::dictOf;
using Strings = std::vector<std::string>;

namespace {

Strings phrasesFound(const HomographDictionary& d, const std::string& text, bool ignoreCase, int N) {
    FoundTable t;
    SearchHomographs(d, text, ignoreCase, N, t, nullProgress());
    return akc::test::phrasesOf(t);
}

// Words x01..x20 separated by ", " with the homograph as word w, and the final "."
std::string numberedLine(std::size_t wc, std::size_t w) {
    std::string line;
    for (std::size_t k = 1; k <= wc; ++k) {
        if (k > 1)
            line += ", ";
        line += k == w ? std::string("замок") : (k < 10 ? "x0" : "x") + std::to_string(k);
    }
    return line + ".";
}

// The words first..last of numberedLine and the delimiters up to the next word, or to
// the end of the line.
std::string expectedWindow(std::size_t wc, std::size_t w, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t k = first; k <= last; ++k) {
        if (k > first)
            out += ", ";
        out += k == w ? std::string("замок") : (k < 10 ? "x0" : "x") + std::to_string(k);
    }
    return out + (last < wc ? ", " : ".");
}

} // namespace

TEST(ExtractAllWords, DistinctCaseSensitiveWordsAndTheirCount) {
    WordSet words;
    EXPECT_EQ(ExtractAllWords("Замок, замок; «замок» -- кто-то", WordDelimiters(), words), 5u);
    EXPECT_EQ(words, (WordSet{"«замок»", "Замок", "замок", "кто", "то"}));
    EXPECT_EQ(ExtractAllWords(" ,.;\r\n", WordDelimiters(), words), 0u);
    EXPECT_TRUE(words.empty());
}

TEST(CutPhrase, WindowsAroundTheHomograph) {
    struct Case {
        int N;
        std::size_t wc, w, first, last;
    };
    const Case cases[] = {
        {3, 20, 10, 7, 13}, {3, 20, 16, 13, 19}, {3, 20, 15, 11, 18}, {3, 20, 14, 9, 17}, {3, 20, 13, 7, 16},
        {3, 20, 2, 1, 7},   {3, 20, 19, 14, 20}, {3, 20, 20, 14, 20}, {3, 20, 1, 1, 7},   {1, 20, 10, 9, 11},
        {1, 4, 1, 1, 3},    {4, 10, 5, 1, 9},    {2, 6, 6, 2, 6},
    };
    auto d = dictOf({"замок=за́мок,замо́к"});
    for (const auto& c : cases) {
        std::string line = numberedLine(c.wc, c.w);
        auto got = phrasesFound(d, line, true, c.N);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], expectedWindow(c.wc, c.w, c.first, c.last)) << "N=" << c.N << " w=" << c.w;
    }
}

TEST(CutPhrase, ShortLinesLongLinesAndTheLineEnd) {
    auto d = dictOf({"замок=за́мок,замо́к"});
    // Exactly W words: the whole line, trimmed of codes 0..32.
    EXPECT_EQ(phrasesFound(d, " \tОн открыл замок,  \t", true, 1), Strings{"Он открыл замок,"});
    // W + 1 words: cut, up to the start of the word after the window.
    EXPECT_EQ(phrasesFound(d, "Он открыл замок ключом", true, 1), Strings{"открыл замок ключом"});
    EXPECT_EQ(phrasesFound(d, "замок открыл он ключом", true, 1), Strings{"замок открыл он "});
    // The homograph is the last word, no final punctuation: the phrase ends with it.
    EXPECT_EQ(phrasesFound(d, "a b c d e f g h замок", true, 1), Strings{"g h замок"});
    // The phrase keeps the source's letter case.
    EXPECT_EQ(phrasesFound(d, "A B C D E F ЗАМОК G H I J", true, 1), Strings{"F ЗАМОК G "});
}

TEST(CutPhrase, CharactersOutsideWindows1251AreDroppedFromLongLines) {
    auto d = dictOf({"замок=за́мок,замо́к"});
    // The combining acute has no Windows-1251 code.
    EXPECT_EQ(phrasesFound(d, "раз два бе́лый замок стоит там", true, 1), Strings{"белый замок стоит "});
    // A word made only of such characters vanishes from the positions and shifts them:
    // the window ends one word later, or, with no such word, the phrase is empty.
    EXPECT_EQ(phrasesFound(d, "раз замок ☺ два стоит там", true, 1), Strings{"раз замок  два "});
    EXPECT_EQ(phrasesFound(d, "раз два ☺ замок стоит там", true, 1), Strings{""});
}

TEST(SearchHomographs, LetterCaseAndOccurrences) {
    auto d = dictOf({"замок=за́мок,замо́к", "ключ=клю́ч", "нет=не́т"});
    const std::string text = "Замок стоял. Он открыл замок.";
    EXPECT_EQ(phrasesFound(d, text, false, 3), Strings{text});
    EXPECT_EQ(phrasesFound(d, text, true, 3), (Strings{text, text}));

    // A homograph only inside a longer word gives nothing; two in one long line give two
    // records, each cut around its own occurrence.
    EXPECT_TRUE(phrasesFound(d, "замками и подзамок", true, 3).empty());
    EXPECT_EQ(phrasesFound(d, "замок a b c d e f g h i j k замок", true, 1),
              (Strings{"замок a b ", "j k замок"}));

    // Groups in dictionary order, text order inside; the status counts found entries only.
    FoundTable t;
    akc::test::StatusLog log;
    auto r = SearchHomographs(d, "ключ и замок\nещё замок", true, 3, t, log);
    EXPECT_EQ(akc::test::omographsOfRows(t), (Strings{"замок", "замок", "ключ"}));
    EXPECT_EQ(r.FoundEntries, (Strings{"замок=за́мок,замо́к", "ключ=клю́ч"}));
    ASSERT_FALSE(log.texts.empty());
    EXPECT_EQ(log.texts.front(), "Омографов в словаре: 3.  Найдено по словарю : 2.");
    EXPECT_EQ(t.RecNo(), 1u);
    for (const auto& rec : t.allRecords()) {
        EXPECT_EQ(rec.Index, "0");
        EXPECT_FALSE(rec.check.has_value());
        EXPECT_FALSE(rec.count.has_value());
    }
}

TEST(SearchHomographs, KeysWithCapitalsAreFoundOnlyCaseSensitively) {
    auto d = dictOf({"Ира=И́ра"});
    EXPECT_EQ(phrasesFound(d, "Ира пришла", false, 3), Strings{"Ира пришла"});
    EXPECT_TRUE(phrasesFound(d, "Ира пришла", true, 3).empty());
}

// Stopped after the pass over the words (the first check) and the first homograph:
// that one's records stay. Stopped in the pass over the words: none, and the status
// of the whole command says it was stopped.
TEST(SearchHomographs, CancelledKeepsWhatWasFound) {
    auto d = dictOf({"а=1", "б=2", "в=3"});
    FoundTable t;
    akc::test::CancelAfter progress(2);
    auto r = SearchHomographs(d, "а б в", true, 3, t, progress);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(akc::test::omographsOfRows(t), Strings{"а"});

    akc::test::CancelAfter atOnce(0);
    auto command = runHomographSearch(d, "а б в", SearchMode::All, 3, t, atOnce);
    EXPECT_TRUE(command.cancelled);
    EXPECT_EQ(t.totalCount(), 0u);
    EXPECT_EQ(command.statusText.rfind("Поиск прерван. Необработанных омографов в тексте: 0.", 0), 0u)
        << command.statusText;
}

TEST(CalcRange, CountsPerGroupAndMaxFrequency) {
    FoundTable t;
    using akc::test::rec;
    t.assign({rec("замок", "1"), rec("замок", "2"), rec("замок", "3"), rec("ключ", "4"), rec("ключ", "5")});
    EXPECT_EQ(CalcRange(t), 3);
    std::vector<std::int32_t> counts;
    for (const auto& r : t.allRecords())
        counts.push_back(r.count.value_or(-1));
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 3, 3, 2, 2}));
    FoundTable empty;
    EXPECT_EQ(CalcRange(empty), -1);
}

TEST(RunHomographSearch, TheThreeCommands) {
    // Two entry lines with one homograph: every occurrence twice, one group.
    auto d = dictOf({"замок=за́мок,замо́к", "замок=другой", "ключ=клю́ч"});
    const std::string text = "Замок стоял.\r\nОн открыл замок, вот ключ.";
    FoundTable t;
    auto all = runHomographSearch(d, text, SearchMode::All, 3, t, nullProgress());
    EXPECT_EQ(t.totalCount(), 5u);
    EXPECT_EQ(all.MaxFrequency, 4);
    EXPECT_TRUE(all.maxFrequencyChanged);
    EXPECT_EQ(all.searchBoxItems, (Strings{"замок", "ключ"}));
    EXPECT_EQ(all.statusText.rfind("Необработанных омографов в тексте: 5. Время обработки: ", 0), 0u);

    // The two-pass command drops the capitalised sentence start, whose phrase lacks "замок".
    runHomographSearch(d, text, SearchMode::TwoPass, 3, t, nullProgress());
    EXPECT_EQ(akc::test::phrasesOf(t), (Strings{"Он открыл замок, вот ключ.", "Он открыл замок, вот ключ.",
                                                "Он открыл замок, вот ключ."}));
    auto one = runHomographSearch(d, text, SearchMode::OnePass, 3, t, nullProgress());
    EXPECT_EQ(t.totalCount(), 3u);
    EXPECT_EQ(one.MaxFrequency, 2);

    // Nothing found: MaxFrequency stays as it was.
    auto none = runHomographSearch(d, "пусто", SearchMode::All, 3, t, nullProgress());
    EXPECT_FALSE(none.maxFrequencyChanged);
    EXPECT_EQ(t.totalCount(), 0u);
}
