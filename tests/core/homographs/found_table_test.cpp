/*
 * Drives a table of found records through filtering, cursor moves, editing and listener calls,
 * mostly on five records whose counts run null, 0, 1, 2, 3. A filter takes effect in two steps:
 * setFilter stores the rule and setFiltered(true) applies it. Record numbers then count the shown
 * records alone, while the cursor stays on its record if that is still shown. The last test moves
 * a one-homograph filter from one homograph to its neighbour.
 */
#include "core/homographs/cleanup.h"
#include "core/homographs/found_table.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::omographsOfRows;
using akc::test::rec;
using Strings = std::vector<std::string>;

namespace {
// Counts the calls by kind and ignores the row numbers, so a test can tell one full reset from
// several row notices.
struct Log : FoundTableListener {
    int resets = 0, changed = 0, inserted = 0, removed = 0, moves = 0;
    void tableReset() override { ++resets; }
    void rowChanged(std::size_t) override { ++changed; }
    void rowInserted(std::size_t) override { ++inserted; }
    void rowRemoved(std::size_t) override { ++removed; }
    void currentChanged(long) override { ++moves; }
};

// One record for each count that matters to the frequency rules: null, zero, and 1 to 3. The
// cursor starts on the first record.
FoundTable counted() {
    FoundTable t;
    t.assign({rec("а", "а", std::nullopt), rec("б", "б", 0), rec("в", "в", 1), rec("г", "г", 2),
              rec("д", "д", 3)});
    return t;
}
} // namespace

TEST(FoundFilter, FrequencyRulesWithNullCountsAndOneHomograph) {
    struct Case {
        FoundFilter f;
        Strings shown;
    };
    // Without a rule, null and zero counts are hidden. A null count passes "less or equal" but
    // fails "greater or equal", even with the limit 0. When one homograph is chosen the frequency
    // rule is ignored: "г" has the count 2 and is shown although the rule asks for 3.
    const Case cases[] = {
        {{false, "", FrequencyRule::None, 0}, {"в", "г", "д"}},
        {{false, "", FrequencyRule::LessOrEqual, 1}, {"а", "б", "в"}},
        {{false, "", FrequencyRule::GreaterOrEqual, 2}, {"г", "д"}},
        {{false, "", FrequencyRule::GreaterOrEqual, 0}, {"б", "в", "г", "д"}},
        {{true, "г", FrequencyRule::GreaterOrEqual, 3}, {"г"}},
        {{true, "я", FrequencyRule::None, 0}, {}},
    };
    for (const auto& c : cases) {
        FoundTable t = counted();
        t.setFilter(c.f);
        EXPECT_EQ(omographsOfRows(t).size(), 5u); // filtering still off
        t.setFiltered(true);
        EXPECT_EQ(omographsOfRows(t), c.shown);
    }
}

TEST(FoundTable, CursorBookmarksAndFilterKeepTheCurrentRecord) {
    FoundTable t = counted();
    EXPECT_EQ(t.RecNo(), 1u);
    EXPECT_TRUE(t.bof());
    t.next();
    t.next();
    EXPECT_EQ(t.current().omograph, "в");
    auto bm = t.bookmark();
    t.setFilter({false, "", FrequencyRule::None, 0});
    t.setFiltered(true); // "в" still shown: stays current
    EXPECT_EQ(t.current().omograph, "в");
    // "а" and "б" are hidden, so "в", the third record of the table, becomes number 1 among those
    // shown.
    EXPECT_EQ(t.RecNo(), 1u);
    t.setFiltered(false);
    t.first();
    t.deleteCurrent(); // "а"
    // The bookmark follows the record and not its row: "в" was third when marked and is second
    // after the deletion, yet it is still found.
    EXPECT_TRUE(t.gotoBookmark(bm));
    EXPECT_EQ(t.current().omograph, "в");
    // A hidden current record: the cursor goes to the next shown one.
    t.first();
    t.setFilter({true, "д", FrequencyRule::None, 0});
    t.setFiltered(true);
    EXPECT_EQ(t.current().omograph, "д");
    EXPECT_FALSE(t.gotoBookmark(bm)); // hidden by the filter

    // Walking to the end sets eof; one more next stays on the last record.
    FoundTable w = counted();
    Strings walked;
    for (w.first(); !w.eof(); w.next())
        walked.push_back(w.current().omograph);
    // eof turns true only when next is called on the last record, so the loop body still runs for
    // "д".
    EXPECT_EQ(walked, (Strings{"а", "б", "в", "г", "д"}));
    EXPECT_EQ(w.current().omograph, "д");
    // The result is the distance really covered: from the fifth record only four steps back are
    // possible.
    EXPECT_EQ(w.moveBy(-10), -4);
    EXPECT_TRUE(w.bof());
    // With true as the second argument letter case is ignored, so "Г" finds "г". A search that
    // finds nothing, as below, leaves the cursor where it was.
    EXPECT_TRUE(w.locateOmograph("Г", true));
    EXPECT_EQ(w.RecNo(), 4u);
    EXPECT_FALSE(w.locateOmograph("я"));
    EXPECT_EQ(w.RecNo(), 4u);
}

TEST(FoundTable, CapacitiesCutWithoutSplittingACharacter) {
    FoundTable t;
    std::string cyr;
    for (int k = 0; k < 25; ++k)
        cyr += "ж";              // 50 bytes
    std::string odd = "a" + cyr; // "a" then two-byte letters
    std::string phrase = "b";
    for (int k = 0; k < 150; ++k)
        phrase += "ш"; // 301 bytes
    // The limits are 40, 200 and 2 bytes. The homograph keeps 1 + 19 * 2 = 39 bytes and the phrase
    // 1 + 99 * 2 = 199, because one more letter would pass the limit by a byte. The Index loses
    // its third digit.
    t.append(rec(odd, phrase, 1, true, "123"));
    const auto& r = t.current();
    EXPECT_EQ(r.omograph.size(), 39u); // 40 would split a letter
    EXPECT_EQ(r.phrase.size(), 199u);
    EXPECT_EQ(r.Index, "12");
    t.edit();
    t.editBuffer().omograph = cyr;
    t.post();
    // An edit is cut by the same rule as append: twenty two-byte letters fill the 40 bytes
    // exactly.
    EXPECT_EQ(t.current().omograph.size(), 40u);
}

TEST(FoundTable, NotificationsAreHeldWhileSuspended) {
    FoundTable t = counted();
    Log log;
    t.setListener(&log);
    t.next();
    // Updating the record in place reports a row change and no cursor move, so moves stays at 1
    // from the next call above.
    t.updateCurrent(rec("б", "новая", 0, true));
    EXPECT_EQ(log.moves, 1);
    EXPECT_EQ(log.changed, 1);
    // Suspension nests: two disable calls need two enable calls. The first enable therefore
    // reports nothing, and the second sends one reset in place of the insertion, the move and the
    // removal made meanwhile.
    t.disableControls();
    t.disableControls();
    t.append(rec("е", "е"));
    t.first();
    t.deleteCurrent();
    t.enableControls();
    EXPECT_EQ(log.resets, 0);
    t.enableControls();
    EXPECT_EQ(log.resets, 1);
    EXPECT_EQ(log.inserted + log.removed, 0);
    // Once the suspension is over, row notices go out one by one again.
    t.append(rec("ж", "ж"));
    EXPECT_EQ(log.inserted, 1);
}

TEST(MoveToNeighbourHomograph, StepsBetweenHomographsAndStaysOnTheLast) {
    FoundTable t;
    t.assign({rec("а", "1", 2), rec("а", "2", 2), rec("б", "3", std::nullopt), rec("в", "4", 1),
              rec("г", "5", 1)});
    // Filter off: one record forward or back.
    EXPECT_FALSE(moveToNeighbourHomograph(t, true));
    EXPECT_EQ(t.current().phrase, "2");

    t.setFilter({true, "а", FrequencyRule::None, 0});
    t.setFiltered(true);
    EXPECT_TRUE(moveToNeighbourHomograph(t, true)); // "б" has a null count: not shown by the rule
    EXPECT_EQ(omographsOfRows(t), Strings{"в"});
    EXPECT_TRUE(moveToNeighbourHomograph(t, true));
    EXPECT_EQ(omographsOfRows(t), Strings{"г"});
    EXPECT_TRUE(moveToNeighbourHomograph(t, true)); // the last homograph stays
    EXPECT_EQ(omographsOfRows(t), Strings{"г"});
    // The number follows what the filter shows, one record here, although the table holds five.
    EXPECT_EQ(homographCountStatus(t), "Омографов - 1");
    // Two steps back lead from "г" to "в" and then to "а", passing over "б" in this direction too.
    EXPECT_TRUE(moveToNeighbourHomograph(t, false));
    EXPECT_TRUE(moveToNeighbourHomograph(t, false));
    EXPECT_EQ(omographsOfRows(t), (Strings{"а", "а"}));
    EXPECT_EQ(t.RecNo(), 1u);
    // True is returned at either end as well, so the result does not tell whether the shown
    // homograph changed.
    EXPECT_TRUE(moveToNeighbourHomograph(t, false)); // the first stays
    EXPECT_EQ(omographsOfRows(t), (Strings{"а", "а"}));
}
