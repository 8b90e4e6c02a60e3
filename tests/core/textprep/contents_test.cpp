// Headings of a book and the part files written at the ticked ones.
#include "core/document/document.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"
#include "core/textprep/contents.h"

#include "crlf_text.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace akc;
using akc::test::crlf;
using akc::test::TempDir;

namespace {
const std::string BOM = "\xEF\xBB\xBF";
} // namespace

TEST(Contents, HeadingTest) {
    struct Case {
        const char* line;
        bool heading;
        const char* phrase;
    };
    const Case cases[] = {
        {"Глава первая. Детство", true, "Глава первая"},
        {"XII", true, "XII"},
        {"12.", true, "12"},
        {"IV Начало", false, ""}, // two words and no keyword
        {"Примечания", true, "Примечания"},
        {"Книга", true, "Книга"},
        {"  ГЛАВА ВТОРАЯ  ", true, "ГЛАВА ВТОРАЯ"}, // keywords are compared lower-cased
        {"Частью", false, ""},                      // whole words only
        {"CIVIL", true, "CIVIL"},                   // the order of Roman letters is not checked
        {"мх", true, "мх"},                         // Cyrillic look-alikes, upper-cased
        {"\u0425\u0406", true, "\u0425\u0406"},
        {"XXXXXXXXXX", false, ""}, // ten letters
        {"* * *", true, "* * *"},
        {"***", true, "***"},
        {"<silence msec=\"500\"/>", true, "<silence msec=\"500\"/>"},
        {"2147483648", false, ""}, // not a 32-bit number
        {"-7", true, "-7"},
        {"Он пришёл.", false, ""},
        {"", false, ""},
        {" ... ", false, ""},
    };
    for (const auto& c : cases) {
        std::string phrase = "untouched";
        EXPECT_EQ(isHeadingLine(c.line, phrase), c.heading) << c.line;
        EXPECT_EQ(phrase, c.heading ? c.phrase : "untouched") << c.line;
    }
    // A 50 MB line is looked at once, without a copy of its first word per check.
    std::string huge(50u << 20, 'x');
    std::string phrase;
    EXPECT_FALSE(isHeadingLine(huge, phrase));
}

TEST(Contents, EntriesStartWithTheFirstLine) {
    const Lines lines{"Глава 1", "текст", "XII", "ещё", "IV Начало"};
    const auto entries = BuildContents(lines);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Глава 1"); // the first line twice: as the start and as a heading
    EXPECT_EQ(entries[1].line, 0u);
    EXPECT_EQ(entries[2].text, "XII");
    EXPECT_EQ(entries[2].line, 2u);
    for (const auto& e : entries)
        EXPECT_TRUE(e.checked);
    EXPECT_TRUE(BuildContents(Lines{}).empty());
    // Over the whole text, the same entries.
    const auto fromText = BuildContents(std::string_view("Глава 1\r\nтекст\nXII\rещё\r\nIV Начало\r\n"));
    ASSERT_EQ(fromText.size(), entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(fromText[k].text, entries[k].text);
        EXPECT_EQ(fromText[k].line, entries[k].line);
    }
    EXPECT_TRUE(BuildContents(std::string_view()).empty());
}

TEST(Contents, PartsAtTheTickedHeadings) {
    TempDir dir;
    const Lines lines{
        "Повесть о лесе",          "Автор", "Глава 1", "Текст один.", "Глава 2", "Текст два.", "Глава 3",
        "<silence msec=\"300\"/>", "Три."};
    auto entries = BuildContents(lines);
    ASSERT_EQ(entries.size(), 5u); // the markup line counts as a heading
    entries[2].checked = false;    // "Глава 2" stays inside the part before it
    auto r = WriteContentsParts(lines, entries, dir.path("book.txt"), 700, nullProgress());
    ASSERT_TRUE(r.error.empty()) << r.error;
    const std::string pause = "<silence msec=\"700\"/>";
    ASSERT_EQ(r.written, (std::vector<std::string>{dir.path("book_001.txt"), dir.path("book_002.txt"),
                                                   dir.path("book_003.txt"), dir.path("book_004.txt")}));
    EXPECT_EQ(readWholeFile(r.written[0]), BOM + crlf({"Повесть о лесе", pause, "Автор"}));
    EXPECT_EQ(readWholeFile(r.written[1]),
              BOM + crlf({"Глава 1", pause, "Текст один.", "Глава 2", "Текст два."}));
    EXPECT_EQ(readWholeFile(r.written[2]), BOM + crlf({"Глава 3", pause}));
    // A part whose first line holds "<" gets no pause.
    EXPECT_EQ(readWholeFile(r.written[3]), BOM + crlf({"<silence msec=\"300\"/>", "Три."}));

    // Without the pause option, and the first line a ticked heading: the first file
    // holds only the byte-order mark.
    const Lines headed{"Глава 1", "а", "Глава 2", "б"};
    r = WriteContentsParts(headed, BuildContents(headed), dir.path("h.txt"), 0, nullProgress());
    ASSERT_EQ(r.written.size(), 3u);
    EXPECT_EQ(readWholeFile(r.written[0]), BOM);
    EXPECT_EQ(readWholeFile(r.written[1]), BOM + crlf({"Глава 1", "а"}));
    EXPECT_EQ(readWholeFile(r.written[2]), BOM + crlf({"Глава 2", "б"}));
}

TEST(Contents, NoHeadingOrNothingTicked) {
    TempDir dir;
    const Lines lines{"Просто текст", "без заголовков."};
    auto entries = BuildContents(lines);
    ASSERT_EQ(entries.size(), 1u);
    auto r = WriteContentsParts(lines, entries, dir.path("name.txt"), 0, nullProgress());
    ASSERT_EQ(r.written, std::vector<std::string>{dir.path("name_001.txt")});
    EXPECT_EQ(readWholeFile(r.written[0]), BOM + crlf(lines));
    // A document that keeps its byte-order mark as its first character: the part
    // starts with one mark, not two.
    const Lines marked{BOM + "Просто текст", "без заголовков."};
    r = WriteContentsParts(marked, BuildContents(marked), dir.path("marked.txt"), 0, nullProgress());
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(readWholeFile(r.written[0]), BOM + crlf(lines));
    // An empty document has no entries and writes nothing.
    r = WriteContentsParts({}, BuildContents(Lines{}), dir.path("empty.txt"), 0, nullProgress());
    EXPECT_TRUE(r.written.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path("empty_001.txt")));
}

TEST(Contents, FailedPartNamesItKeepsEarlierPartsAndStops) {
    TempDir dir;
    const Lines lines{"Начало", "Глава 1", "а", "Глава 2", "б"};
    std::filesystem::create_directory(dir.path("book_002.txt")); // cannot be replaced by a file
    dir.write("book_003.txt", "old");
    auto r = WriteContentsParts(lines, BuildContents(lines), dir.path("book.txt"), 0, nullProgress());
    EXPECT_EQ(r.written, std::vector<std::string>{dir.path("book_001.txt")});
    EXPECT_NE(r.error.find(dir.path("book_002.txt")), std::string::npos) << r.error;
    EXPECT_EQ(readWholeFile(dir.path("book_001.txt")), BOM + crlf({"Начало"}));
    EXPECT_EQ(readWholeFile(dir.path("book_003.txt")), "old");
}

TEST(Contents, CorpusBooksFindTheirChapters) {
    const std::string corpus = std::string(AKC_SHARED_DIR) + "/corpus/";
    const std::string war = corpus + "txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    const std::string fb2 = corpus + "fb2/gribov-fb21-test.cp1251.fb2";
    if (!std::filesystem::exists(war) || !std::filesystem::exists(fb2))
        GTEST_SKIP() << "no corpus";
    const Lines lines = openDocument(war).viewLines;
    const auto entries = BuildContents(lines);
    EXPECT_EQ(BuildContents(std::string_view(joinLines(lines))).size(), entries.size());
    auto has = [&](const std::vector<ContentsEntry>& es, const std::string& text, std::size_t line) {
        for (const auto& e : es)
            if (e.text == text && e.line == line)
                return true;
        return false;
    };
    EXPECT_TRUE(has(entries, "ЧАСТЬ ПЕРВАЯ", 5));
    EXPECT_TRUE(has(entries, "I", 8));
    EXPECT_TRUE(has(entries, "II", 91));
    EXPECT_TRUE(has(entries, "XXVIII", 2329));
    EXPECT_GT(entries.size(), 100u);

    // The parts put back together, without their byte-order marks, are the book.
    TempDir dir;
    auto r = WriteContentsParts(lines, entries, dir.path("war.txt"), 0, nullProgress());
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.written.size(), entries.size());
    std::string joined;
    for (const auto& f : r.written) {
        const std::string bytes = readWholeFile(f);
        ASSERT_EQ(bytes.substr(0, 3), BOM);
        joined += bytes.substr(3);
    }
    // The book's own mark is the file's, not a character of its text: written once, by the part.
    ASSERT_FALSE(lines[0].starts_with(BOM));
    EXPECT_EQ(joined, crlf(lines));

    const auto fbEntries = BuildContents(openDocument(fb2).viewLines);
    EXPECT_TRUE(has(fbEntries, "Часть I", 19));
    EXPECT_TRUE(has(fbEntries, "Глава I", 26));
    EXPECT_TRUE(has(fbEntries, "Глава IV", 60));
    EXPECT_TRUE(has(fbEntries, "Часть II", 95));
}
