/*
 * Checks how lines of an import list become table records and how records are thrown out when
 * their phrase does not contain their homograph. The first test looks at a single parsed line, the
 * second at the cleanup of a table. The import tests then join the two: lines are appended to what
 * the table already holds, and the cleanup goes over old and new records alike. Success,
 * cancellation and a failed read each leave a different table behind.
 */
#include "core/homographs/cleanup.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::rec;
using Strings = std::vector<std::string>;

// The homograph is trimmed on both sides, the phrase at its start alone: the second case keeps its
// later '=' and its trailing space. Without '=' the whole line becomes the phrase and the
// homograph stays empty, which marks the record for removal by the cleanup.
TEST(ParseImportLine, HomographBeforeTheFirstEqualsSign) {
    struct Case {
        std::string line, omograph, phrase;
    };
    const Case cases[] = {
        {"замок = Он открыл замок.", "замок", "Он открыл замок."},
        {"\tзамок\t=\t Он = замок ", "замок", "Он = замок "},
        {"без знака", "", "без знака"},
        {"=фраза", "", "фраза"},
    };
    for (const auto& c : cases) {
        auto r = parseImportLine(c.line);
        EXPECT_EQ(r.omograph, c.omograph) << c.line;
        EXPECT_EQ(r.phrase, c.phrase) << c.line;
        EXPECT_EQ(r.Index, "0");
        EXPECT_FALSE(r.check || r.count);
    }
}

TEST(DeleteHomographs, DropsRecordsWhosePhraseLacksTheExactHomograph) {
    FoundTable t;
    t.assign({rec("замок", "Он открыл замок.", 2), rec("замок", "Замок стоял.", 2),
              rec(" ключ ", "ключом", 1), rec("", "пусто", 1), rec("дом", "Он открыл за́мок у дома", 1)});
    // With a filter for "замок" in force, the record with the empty homograph is still deleted, so
    // the cleanup covers the whole table and resets the filter.
    t.setFilter({true, "замок", FrequencyRule::None, 0});
    t.setFiltered(true);
    // Matching is by exact case within the phrase: "Замок стоял." goes, while " ключ " is trimmed
    // and found inside "ключом". The empty homograph goes too, which makes 2 of 5.
    EXPECT_EQ(DeleteHomographs(t, nullProgress()), 2u);
    EXPECT_FALSE(t.filtered());
    EXPECT_FALSE(t.filter().oneHomograph);
    EXPECT_EQ(akc::test::phrasesOf(t), (Strings{"Он открыл замок.", "ключом", "Он открыл за́мок у дома"}));
    // Nothing processed: nothing deleted.
    EXPECT_EQ(DeleteHomographs(t, nullProgress()), 0u);
    EXPECT_EQ(t.totalCount(), 3u);
}

TEST(ImportHomographList, AppendsThenCleansTheWholeTable) {
    akc::test::TempDir dir;
    const std::string list = dir.file("list.txt");
    writeFileAtomic(list,
                    utf8ToCp1251("замок = Он открыл замок.\r\nзамок=Замок стоял.\r\nстрока без знака\r\n"
                                 "ключ=\tДай ключ\r\n"));
    FoundTable t;
    t.assign({rec("дом", "Мой дом.", 1), rec("дом", "Твой Дом.", 1)});
    akc::test::StatusLog log;
    auto r = importHomographList(t, list, log);
    EXPECT_EQ(r.errorMessage, "");
    EXPECT_EQ(akc::test::phrasesOf(t), (Strings{"Мой дом.", "Он открыл замок.", "Дай ключ"}));
    EXPECT_EQ(r.FoundEntries, (Strings{"дом", "замок", "ключ"}));
    EXPECT_EQ(r.statusText, "Необработано: 3");
    // 2 records held before plus 4 lines read make 6. The cleanup drops "Твой Дом.", "Замок
    // стоял." and the line without '=', leaving 3.
    EXPECT_EQ(log.texts, (Strings{"Импортировано: 6", "Необработано: 3"}));
    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_FALSE(t.allRecords()[1].count.has_value());

    // UTF-8 with the mark: the mark does not spoil the first record.
    FoundTable u;
    importHomographBytes(u, "\xEF\xBB\xBFзамок=Он открыл замок.\nключ=ключ\n", nullProgress());
    ASSERT_EQ(u.totalCount(), 2u);
    // A mark left on the homograph would make it differ from the word in the phrase, and the
    // cleanup would drop the record.
    EXPECT_EQ(u.current().omograph, "замок");
}

TEST(ImportHomographList, AStopLeavesTheTableAsItWas) {
    FoundTable t;
    t.assign({rec("дом", "Мой дом.", 1), rec("дом", "Твой Дом.", 1)});
    akc::test::CancelAfter atOnce(0);
    auto r = importHomographBytes(t, "замок=Он открыл замок.\nключ=ключ\n", atOnce);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.statusText, "Импорт прерван. Список не изменён.");
    // "Твой Дом." would not survive a cleanup, so its presence shows that neither the import nor
    // the cleanup touched the table.
    EXPECT_EQ(akc::test::phrasesOf(t), (Strings{"Мой дом.", "Твой Дом."}));
}

TEST(ImportHomographList, AnUnreadableFileStillCleansTheTable) {
    FoundTable t;
    t.assign({rec("дом", "Мой дом.", 1), rec("дом", "Твой Дом.", 1)});
    auto r = importHomographList(t, "/nonexistent/list.txt", nullProgress());
    EXPECT_EQ(r.errorMessage.rfind("ERROR: ", 0), 0u);
    // The read error is reported in the result, yet the cleanup still runs and removes "Твой
    // Дом.".
    EXPECT_EQ(akc::test::phrasesOf(t), Strings{"Мой дом."});
    EXPECT_EQ(r.statusText, "Необработано: 1");
}
