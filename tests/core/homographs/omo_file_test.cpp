/*
 * Checks the bytes of a saved homograph table, the zlib packing around them, and what happens on
 * damaged input. writeTableStream turns records into plain bytes and compressOmo packs them, while
 * HomographSave and HomographLoad make the whole trip through a file. Most tests start from the
 * three records of sample() and use fixed offsets into its stream: 117 for the marker, 121 for the
 * length of the records, 125 for the first record and 905 for the end. Another record in sample()
 * would move the last of these and the expected sizes.
 */
#include "big_input.h"
#include "core/homographs/omo_file.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace akc;
using akc::test::rec;

namespace {
// Reads four bytes with the lowest first: 0C 03 00 00 gives 12 + 3 * 256 = 780. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits. The caller
// must make sure that four bytes are there.
std::int32_t intAt(const std::string& s, std::size_t at) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + k])) << (8 * k);
    return static_cast<std::int32_t>(u);
}

// Between them the records hold a mark that is null, true and false, a null count, an empty phrase
// and a phrase that fills its 200 bytes, so the layout and round-trip checks meet these edge
// values.
std::vector<FoundRecord> sample() {
    std::string longPhrase;
    for (int k = 0; k < 100; ++k)
        longPhrase += "ф"; // exactly 200 bytes
    return {rec("замок", "Он открыл замок.", 3, std::nullopt, "0"),
            rec("замок", longPhrase, std::nullopt, true, "2"), rec("ключ", "", 1, false, "10")};
}

// Loads the file into a table that already has records, so that the check in the handler proves a
// failed load empties it. The error text is returned for comparison; an exception of another type
// passes through and fails the test.
std::string messageOf(const std::string& path) {
    FoundTable t;
    t.assign(sample());
    try {
        HomographLoad(t, path);
    } catch (const UserError& e) {
        EXPECT_EQ(t.totalCount(), 0u);
        return e.what();
    }
    return "no error";
}
} // namespace

TEST(OmoStream, ThreeRecordsMake909BytesInTheDocumentedLayout) {
    const std::string s = writeTableStream(sample());
    // 8 bytes of head, 109 of field definitions, 4 for the marker and 4 for the length make 125;
    // three records of 260 bytes bring it to 905, and the closing number to 909.
    ASSERT_EQ(s.size(), 909u);
    EXPECT_EQ(intAt(s, 0), 1);
    EXPECT_EQ(intAt(s, 4), 5);
    // Field definitions of 21, 24, 21, 22 and 21 bytes.
    struct Def {
        std::size_t at;
        std::string name;
        std::int32_t size, type;
    };
    // A definition is the length of the name, the name itself and three more numbers, so it takes
    // 16 bytes plus the name: 24 for "omograph". The sizes 40, 2 and 200 are the byte capacities
    // of the text fields.
    const Def defs[] = {{8, "check", 0, 5},
                        {29, "omograph", 40, 1},
                        {53, "Index", 2, 1},
                        {74, "phrase", 200, 1},
                        {96, "count", 0, 3}};
    for (const auto& d : defs) {
        EXPECT_EQ(intAt(s, d.at), static_cast<std::int32_t>(d.name.size()));
        EXPECT_EQ(s.substr(d.at + 4, d.name.size()), d.name);
        EXPECT_EQ(intAt(s, d.at + 4 + d.name.size()), d.size);
        EXPECT_EQ(intAt(s, d.at + 8 + d.name.size()), d.type);
        EXPECT_EQ(intAt(s, d.at + 12 + d.name.size()), 0);
    }
    EXPECT_EQ(intAt(s, 117), 2);
    // The length counts bytes and not records: 3 * 260 = 780.
    EXPECT_EQ(intAt(s, 121), 780);
    EXPECT_EQ(intAt(s, 905), 0);
    // Record 1: check null, count 3.
    const std::size_t r1 = 125, r2 = r1 + 260, r3 = r2 + 260;
    // The first byte of a record has one bit per field in the order of the definitions, set when
    // the field has a value. 0x1E leaves out bit 0, the mark; 0x0F in record 2 leaves out bit 4,
    // the count. The mark follows in two bytes, then each text field takes its capacity plus a
    // closing zero, which gives the offsets 3, 44, 47 and 248.
    EXPECT_EQ(static_cast<unsigned char>(s[r1]), 0x1E);
    EXPECT_EQ(std::string(s.data() + r1 + 3), "замок");
    EXPECT_EQ(std::string(s.data() + r1 + 44), "0");
    EXPECT_EQ(std::string(s.data() + r1 + 47), "Он открыл замок.");
    EXPECT_EQ(intAt(s, r1 + 248), 3);
    // Record 2: check true as FF FF, count null, a full 200-byte phrase with its zero.
    EXPECT_EQ(static_cast<unsigned char>(s[r2]), 0x0F);
    EXPECT_EQ(static_cast<unsigned char>(s[r2 + 1]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(s[r2 + 2]), 0xFF);
    EXPECT_EQ(std::strlen(s.data() + r2 + 47), 200u);
    // Record 3: a mark ticked and unticked has its bit set and the value 0.
    EXPECT_EQ(static_cast<unsigned char>(s[r3]), 0x1F);
    EXPECT_EQ(s[r3 + 1], 0);
    EXPECT_EQ(s[r3 + 2], 0);
    EXPECT_EQ(std::string(s.data() + r3 + 44), "10");
    EXPECT_EQ(readTableStream(s), sample());
    // Any non-zero mark reads as true.
    std::string one = s;
    // Only the second of the two mark bytes changes, so a reader that looked at the first byte
    // alone, or accepted only FF FF, would fail here.
    one[r3 + 2] = 1;
    EXPECT_EQ(readTableStream(one)[2].check, std::optional<bool>(true));
}

TEST(OmoFile, SaveAndLoadGiveTheSameTable) {
    akc::test::TempDir dir;
    const std::string path = dir.file("book.omo");
    FoundTable t;
    t.assign(sample());
    t.setFilter({true, "ключ", FrequencyRule::None, 0});
    t.setFiltered(true); // every record is saved whatever the filter shows
    // Filtering has moved the cursor from the hidden first record to "ключ", so the open edit
    // belongs to the third record of sample(); that is the one changed in the expected result
    // below.
    t.edit();
    t.editBuffer().check = true; // an open edit is posted first
    ASSERT_TRUE(HomographSave(t, path));
    const std::string bytes = readWholeFile(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xDA); // level 9

    FoundTable back;
    auto loaded = HomographLoad(back, path);
    auto expected = sample();
    expected[2].check = true;
    EXPECT_EQ(back.allRecords(), expected);
    EXPECT_FALSE(back.filtered());
    EXPECT_EQ(back.RecNo(), 1u);
    // The two records of "замок" give one item. The highest frequency is taken over the counts
    // that are present, skipping the null one.
    EXPECT_EQ(loaded.searchBoxItems, (std::vector<std::string>{"замок", "ключ"}));
    EXPECT_EQ(loaded.MaxFrequency, 3);
}

TEST(OmoFile, AnEmptyTableIsNeverSavedAndAFailedSaveKeepsTheFile) {
    akc::test::TempDir dir;
    const std::string path = dir.file("book.omo");
    writeFileAtomic(path, "old");
    FoundTable empty;
    // An empty table gives false rather than an exception, and the file already at that path is
    // left untouched.
    EXPECT_FALSE(HomographSave(empty, path));
    EXPECT_EQ(readWholeFile(path), "old");
    FoundTable t;
    t.assign(sample());
    // The folder does not exist, so nothing can be written; the error reaches the caller and the
    // table keeps its three records.
    EXPECT_THROW(HomographSave(t, dir.file("no-such-folder/book.omo")), UserError);
    EXPECT_EQ(t.totalCount(), 3u);
}

TEST(OmoFile, BrokenFilesGiveTheStreamMessagesAndAnEmptyTable) {
    akc::test::TempDir dir;
    const std::string good = compressOmo(writeTableStream(sample()));
    std::string wrongMarker = writeTableStream(sample());
    // Each broken copy changes one thing, so that only one check can refuse it. Here the low byte
    // of the marker turns 2 into 3.
    wrongMarker[117] = 3;
    std::string wrongEnd = writeTableStream(sample());
    wrongEnd[905] = 7;
    std::string shortRecords = writeTableStream(sample());
    // The cut falls inside the second record, which begins at 385, but the error names 125, where
    // the block of records starts.
    shortRecords.resize(500);
    std::string badCount = writeTableStream(sample());
    // 780 is 0x030C; with the low byte set to 1 the length becomes 769, which is no multiple of
    // 260.
    badCount[121] = 1;
    std::string otherField = writeTableStream(sample());
    // The definition starts at 29 and its name at 33, after the four length bytes. The name's
    // length stays right, so it is the name that fails, and the error points to the start of the
    // definition.
    otherField[33 + 2] = 'X'; // "omXgraph"
    struct Case {
        std::string name, bytes, message;
    };
    const Case cases[] = {
        {"truncated.omo", good.substr(0, good.size() / 2), "Error in data stream at position "},
        {"text.omo", "это не zlib", "Error in data stream at position 0"},
        {"empty.omo", "", "Error in data stream at position 0"},
        {"marker.omo", compressOmo(wrongMarker),
         "Wrong data stream marker at position 117. Got 3, expected 2"},
        {"end.omo", compressOmo(wrongEnd), "Wrong data stream marker at position 905. Got 7, expected 0"},
        {"short.omo", compressOmo(shortRecords), "Error in data stream at position 125"},
        {"count.omo", compressOmo(badCount), "Error in data stream at position 121"},
        {"field.omo", compressOmo(otherField), "Error in data stream at position 29"},
        {"raw.omo", writeTableStream(sample()), "Error in data stream at position 0"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        writeFileAtomic(path, c.bytes);
        std::string msg = messageOf(path);
        // Only the start of the message is compared, because the position at which half a packed
        // file fails is left open.
        EXPECT_EQ(msg.rfind(c.message, 0), 0u) << c.name << ": " << msg;
    }
    EXPECT_NE(messageOf(dir.file("missing.omo")), "no error");
}

// A small file that inflates without end is stopped once it passes what its table
// declares, and a table declaring more records than any search finds is refused from
// its header: neither fills memory.
TEST(OmoFile, InflationStopsAtWhatTheTableDeclares) {
    akc::test::TempDir dir;
    const std::string one = writeTableStream({rec("замок", "Он открыл замок.", 1, std::nullopt, "0")});
    // A valid table of one record followed by 192 MiB of zeros, which pack to less than 1 MiB.
    const std::string bomb = akc::test::deflateRepeated(one, std::string(1, '\0'), 192u << 20);
    ASSERT_LT(bomb.size(), 1u << 20);
    std::string huge = writeTableStream({});
    // With 260-byte records this is 260,000,260, which still fits a signed 32-bit number, so the
    // refusal comes from the limit on records and not from a negative length.
    const std::uint32_t declared = 1'000'001u * kOmoRecordBytes;
    // Writes the number into the length field at 121, lowest byte first, in the stream of a table
    // that has no records.
    for (int k = 0; k < 4; ++k)
        huge[121 + k] = static_cast<char>((declared >> (8 * k)) & 0xFF);
    const std::string hugeFile = akc::test::deflateRepeated(huge, std::string(1, '\0'), 192u << 20);

    auto put = [&](const std::string& name, const std::string& bytes) {
        writeFileAtomic(dir.file(name), bytes);
        return dir.file(name);
    };
    const std::string bombPath = put("bomb.omo", bomb), hugePath = put("huge.omo", hugeFile);
    // Taken after both files are built, so that the difference shows what loading adds to the
    // peak. The limit of 100 lies well below the 192 MiB that full inflation would need.
    const long before = akc::test::peakRssMb();
    EXPECT_EQ(messageOf(bombPath).rfind("Error in data stream at position ", 0), 0u);
    EXPECT_EQ(messageOf(hugePath), "Error in data stream at position 125");
    EXPECT_LT(akc::test::peakRssMb() - before, 100);
}
