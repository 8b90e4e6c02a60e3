/*
 * Checks how lines of a homograph list become dictionary entries, and how the bytes of a list file
 * reach them. The first tests pass literal lines to the splitting functions or to dictOf; the
 * later ones go through decodeListFile and LoadHomographsList, so the encoding choice and the
 * reported status are covered too. Lookups return the key as the list spells it, followed by its
 * variants, and a line counts as an entry when it holds an equals sign.
 */
#include "core/homographs/dictionary.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::dictOf;
using Items = std::vector<std::string>;

TEST(HomographItems, SplitAtEveryCommaAndEqualsTrimmedAndWithoutEmptyItems) {
    struct Case {
        std::string line;
        std::string key;
        Items items;
    };
    // The key is the raw text before the first equals sign, spaces and tabs included, while the
    // items are trimmed: "ключ = a , b" has the key "ключ " but the first item "ключ". Later
    // equals signs split like commas, so "b=c" gives two items.
    const Case cases[] = {
        {"ключ = a , b", "ключ ", {"ключ", "a", "b"}},
        {"дорога=a,,b=c,", "дорога", {"дорога", "a", "b", "c"}},
        {"=x,y", "", {"x", "y"}},
        {"замок=за́мок,замо́к", "замок", {"замок", "за́мок", "замо́к"}},
        {"один=", "один", {"один"}},
        {"\tслово\t=  \t, a", "\tслово\t", {"слово", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(homographKey(c.line), c.key) << c.line;
        EXPECT_EQ(homographItems(c.line), c.items) << c.line;
    }
}

TEST(HomographDictionary, SortedCaseInsensitivelyFirstOfCaseDuplicatesWins) {
    // The three lines without an equals sign drop out, leaving five of eight. The three spellings
    // of "замок" all stay because their variants differ; only lines equal as a whole, letter case
    // aside, count as duplicates.
    auto d = dictOf({"# заголовок", "ключ=a", "Замок=b,c", "замок=d", "ЗАМОК=e", "Баня=f", "", "без знака"});
    EXPECT_EQ(d.entries(), (Items{"Баня=f", "Замок=b,c", "замок=d", "ЗАМОК=e", "ключ=a"}));
    // Lines equal but for letter case: the first in file order stays.
    auto d2 = dictOf({"Замок=b", "замок=B", "ЗАМОК=b"});
    EXPECT_EQ(d2.entries(), (Items{"Замок=b"}));
    // The loaded lines are kept apart from the entries: all eight are still there, the heading and
    // the blank line included.
    EXPECT_EQ(d.HomographLines().size(), 8u);
}

TEST(HomographDictionary, VariantLookupTakesFirstLineIgnoringCase) {
    auto d = dictOf({"комментарий без знака", "Замок=x,y", "замок=z", "ключ=k1,k2"});
    EXPECT_EQ(d.variants("замок"), (Items{"Замок", "x", "y"}));
    EXPECT_EQ(d.variants("ЗАМОК"), (Items{"Замок", "x", "y"}));
    EXPECT_EQ(d.variants("ключ"), (Items{"ключ", "k1", "k2"}));
    // The line is loaded, but without an equals sign it is no entry, so even its full text finds
    // nothing.
    EXPECT_TRUE(d.variants("комментарий без знака").empty());
    EXPECT_TRUE(d.variants("нет").empty());
}

TEST(DecodeListFile, Utf8OnlyWithTheMarkAnywhereElseWindows1251) {
    const std::string utf8 = "замок=за́мок,замо́к\r\nключ=a,b\n";
    // Without the mark the UTF-8 bytes are read as Windows-1251: the key is garbled.
    auto noMark = dictOf(decodeListFile(utf8));
    EXPECT_TRUE(noMark.variants("замок").empty());
    // Line breaks and equals signs are ASCII and read the same in both encodings, so both entries
    // are still counted although their Cyrillic keys cannot be found.
    EXPECT_EQ(noMark.entryCount(), 2u);

    // The mark at the start spoils the first key only.
    auto marked = dictOf(decodeListFile("\xEF\xBB\xBF" + utf8));
    EXPECT_TRUE(marked.variants("замок").empty());
    EXPECT_EQ(marked.variants("ключ"), (Items{"ключ", "a", "b"}));

    // The mark further on makes the whole file UTF-8 and stays where it stands.
    auto later = decodeListFile("# список\n" + utf8 + "\xEF\xBB\xBF");
    // Four lines: the heading, two entries, and the mark alone on the last one, where it touches
    // no key.
    ASSERT_EQ(later.size(), 4u);
    EXPECT_EQ(dictOf(later).variants("замок"), (Items{"замок", "за́мок", "замо́к"}));
    EXPECT_EQ(later[3], "\xEF\xBB\xBF");

    // Windows-1251 bytes convert.
    auto cp = dictOf(decodeListFile(utf8ToCp1251("замок=замок1,замок2\r\n")));
    EXPECT_EQ(cp.variants("замок"), (Items{"замок", "замок1", "замок2"}));
}

TEST(LoadHomographsList, StatusErrorsAndKeepingTheOldDictionary) {
    akc::test::TempDir dir;
    const std::string good = dir.file("good.hmg");
    // The heading takes the mark that opens the file, so the key of the first real entry stays
    // readable.
    writeFileAtomic(good, "\xEF\xBB\xBF# омографы\r\nзамок=за́мок,замо́к\r\nключ=a,b\r\n");
    HomographDictionary d;
    auto r = LoadHomographsList(d, good);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.statusText, "Омографы загружены. Всего: 2. Файл good.hmg");
    EXPECT_EQ(d.entryCount(), 2u);

    auto bad = LoadHomographsList(d, dir.file("missing.hmg"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errorMessage.rfind("Ошибка загрузки списка омографов: ", 0), 0u) << bad.errorMessage;
    // After a failed load the count comes from the dictionary that was kept, while the file name
    // is the one just asked for.
    EXPECT_EQ(bad.statusText, "Омографы загружены. Всего: 2. Файл missing.hmg");
    EXPECT_EQ(d.variants("ключ"), (Items{"ключ", "a", "b"}));

    const std::string none = dir.file("none.hmg");
    writeFileAtomic(none, "просто текст\nбез знаков равенства\n");
    // A readable file without entries is a success and replaces the old dictionary, so the count
    // falls from 2 to 0, unlike after the failed load above.
    auto empty = LoadHomographsList(d, none);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(d.entryCount(), 0u);
    EXPECT_FALSE(d.empty()); // the lines are loaded, there are no entries
    EXPECT_EQ(empty.statusText, "Омографы загружены. Всего: 0. Файл none.hmg");
}
