#include "core/document/recent_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;
using Paths = std::vector<std::string>;

TEST(RecentFiles, NewestFirstSixAtMostCaseInsensitiveMove) {
    RecentFiles r;
    for (int i = 1; i <= 7; ++i)
        r.add("/книги/" + std::to_string(i) + ".txt");
    EXPECT_EQ(r.items(), (Paths{"/книги/7.txt", "/книги/6.txt", "/книги/5.txt", "/книги/4.txt",
                                "/книги/3.txt", "/книги/2.txt"}));
    // Cyrillic letters differ in case too: the entry moves to the top under its new spelling.
    r.add("/КНИГИ/4.TXT");
    EXPECT_EQ(r.items(), (Paths{"/КНИГИ/4.TXT", "/книги/7.txt", "/книги/6.txt", "/книги/5.txt",
                                "/книги/3.txt", "/книги/2.txt"}));
    r.add("/книги/2.txt");
    EXPECT_EQ(r.items().front(), "/книги/2.txt");
    EXPECT_EQ(r.items().size(), 6u);
    // A name that the INI file could not hold is not taken.
    r.add("/a\nItem_0=/b.txt");
    r.add("");
    EXPECT_EQ(r.items().front(), "/книги/2.txt");
}

TEST(RecentFiles, HistoryIniRoundTripKeepsOtherSections) {
    TempDir dir;
    const std::string ini = dir.write("History.ini", "[Other]\r\nKey=1\r\n[Files]\r\nItem_0=/old.txt\r\n");
    RecentFiles r;
    r.add("/b.txt");
    r.add("/Война и мир.fb2");
    r.save(ini);
    EXPECT_EQ(TempDir::read(ini),
              "[Other]\r\nKey=1\r\n[Files]\r\nItem_0=/Война и мир.fb2\r\nItem_1=/b.txt\r\n");
    RecentFiles back;
    back.load(ini);
    EXPECT_EQ(back.items(), r.items());
}

TEST(RecentFiles, MissingOrBrokenFiles) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes; // nullopt-like: "-" means no file
        Paths expected;
    } cases[] = {
        {"no file", "-", {}},
        {"binary garbage", std::string("\0\x01\xFF[", 4), {}},
        {"other section only", "[Main]\nItem_0=/x.txt\n", {}},
        {"LF, spaces, out-of-order and unknown keys",
         "; comment\n[files]\n Item_2 = /c.txt "
         "\nItem_0=/a.txt\nItem_9=/z.txt\nnoequals\nItem_1=\nItem_x=/y\n",
         {"/a.txt", "/c.txt"}},
        {"duplicates differing in case kept once", "[Files]\nItem_0=/A.txt\nItem_1=/a.TXT\n", {"/A.txt"}},
    };
    for (const auto& c : cases) {
        std::string ini = dir.path("History.ini");
        std::filesystem::remove(ini);
        if (c.bytes != "-")
            dir.write("History.ini", c.bytes);
        RecentFiles r;
        r.add("/stale.txt");
        r.load(ini);
        EXPECT_EQ(r.items(), c.expected) << c.what;
    }
    // A folder in place of the file reads as an empty list.
    std::filesystem::create_directory(dir.path("dir.ini"));
    RecentFiles r;
    r.load(dir.path("dir.ini"));
    EXPECT_TRUE(r.items().empty());
}

// Found by the history fuzz target: a file starting with a byte-order mark before
// "[files]" was read with that section, but saving kept it beside the new one, so the
// old paths came back mixed into the list. With two marks the second is text and hides
// the header; saving must not bring it to light by dropping the first.
TEST(RecentFiles, MarkedFilesSavedWithTheListTheyShowed) {
    struct Case {
        const char* fixture;
        std::size_t loaded;
    } cases[] = {{"history_bom.ini", 1}, {"history_two_marks.ini", 0}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string ini = dir.write(
            "History.ini", TempDir::read(std::string(AKC_TEST_DATA_DIR) + "/document/" + c.fixture));
        RecentFiles r;
        r.load(ini);
        ASSERT_EQ(r.items().size(), c.loaded) << c.fixture;
        r.add("/книги/новая.txt");
        r.save(ini);
        RecentFiles again;
        again.load(ini);
        EXPECT_EQ(again.items(), r.items()) << c.fixture;
        const std::string text = TempDir::read(ini);
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF")) << c.fixture;
        EXPECT_EQ(text.find("[Files]"), text.rfind("[Files]")) << c.fixture;
    }
}
