// Names of the parts recorded by chapters, and which lines make which part.
#include "core/recording/audiobook_parts.h"
#include "core/text/encoding.h"

#include <gtest/gtest.h>

#include <set>

using namespace akc;
using namespace akc::speech;

// Checks, without writing a file, how chapterPartName builds a name from a chapter number,
// heading, piece and extension, and how chapterParts groups lines into the parts that get such
// names. The naming tests first compare exact results, then push one overlong heading through 2000
// numbers and check length, encoding and uniqueness. The grouping test uses small inputs whose
// character counts can be added up by hand, then a large one checked by totals and bounds.
TEST(ChapterPartName, SafeOnACardShortAndNumbered) {
    struct Case {
        // Padded to three digits with zeros; 1234 keeps all four.
        int number;
        std::string title;
        // Shown in brackets from 2 on; piece 1 adds nothing.
        int piece;
        std::string expected;
    };
    const Case cases[] = {
        {1, "Глава первая", 1, "001 Глава первая.mp3"},
        {12, "Глава 3", 2, "012 Глава 3 (2).mp3"},
        {1234, "Эпилог", 1, "1234 Эпилог.mp3"},
        {3, "Часть 1/2: «Мир» \"и\" война?", 1, "003 Часть 1 2 «Мир» 'и' война.mp3"},
        {4, "a\\b*c<d>e|f", 1, "004 a b c d e f.mp3"},
        {5, "Строка\tс\r\nуправляющими\x01знаками", 1, "005 Строка с управляющими знаками.mp3"},
        {6, "Конец...  ", 1, "006 Конец.mp3"},
        {7, "За́мок", 1, "007 Замок.mp3"}, // no stress marks in a file name
        {8, "", 1, "008.mp3"},
        {9, "???", 3, "009 (3).mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chapterPartName(c.number, c.title, c.piece, ".mp3"), c.expected) << c.title;
}

TEST(ChapterPartName, ALongHeadingIsCutAtACharacterAndTheNameStaysUnique) {
    std::string heading;
    // The phrase has 26 characters, so the loop ends after 12 rounds with 312 characters, which
    // take 564 bytes in UTF-8.
    while (codePointCount(heading) < 300)
        heading += "Очень/длинный \"заголовок\" ";
    std::set<std::string> names;
    for (int n = 1; n <= 2000; ++n) {
        // Odd numbers ask for piece 1 and even ones for piece 2, so both forms of the name meet
        // the length limit.
        const std::string name = chapterPartName(n, heading, n % 2 ? 1 : 2, ".m4b");
        EXPECT_LE(name.size(), kMaxPartNameBytes) << name;
        // A Cyrillic letter takes two bytes; a cut between them would fail here.
        EXPECT_TRUE(isValidUtf8(name)) << name;
        EXPECT_EQ(name.find_first_of("/\\:*?\"<>|"), std::string::npos) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".m4b");
        // The byte just before the four of ".m4b": a cut after a word could leave a blank there.
        const char last = name[name.size() - 5];
        EXPECT_TRUE(last != ' ' && last != '.') << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 2000u);
    // Two chapters with the same heading get different names.
    EXPECT_NE(chapterPartName(1, "Глава", 1, ".mp3"), chapterPartName(2, "Глава", 1, ".mp3"));
}

TEST(ChapterParts, ShortChaptersJoinTheNextLongOnesAreCut) {
    const Lines lines = {"Повесть",      // 0: before the first heading
                         "Часть первая", // 1: a heading alone: short
                         "Глава 1",      // 2
                         std::string(40, 'a'),
                         std::string(40, 'b'),
                         std::string(40, 'c'),
                         "Глава 2", // 6
                         std::string(30, 'd'),
                         "Эпилог", // 8: short, but the last one
                         "e"};
    const std::vector<Chapter> chapters = {
        {"Часть первая", 1}, {"Глава 1", 2}, {"Глава 2", 6}, {"Эпилог", 8}};
    // Short: under 20 characters; a part holds at most 90.
    const auto parts = chapterParts(lines, chapters, "Книга", 90, 20);
    struct Want {
        std::string title;
        int piece;
        std::size_t lineCount;
    };
    const Want want[] = {
        {"Часть первая. Глава 1", 1, 4}, // the opening and the lone heading join chapter 1
        {"Часть первая. Глава 1", 2, 2},
        {"Глава 2", 1, 2},
        {"Эпилог", 1, 2},
    };
    ASSERT_EQ(parts.size(), std::size(want));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].title, want[i].title) << i;
        EXPECT_EQ(parts[i].piece, want[i].piece) << i;
        EXPECT_EQ(parts[i].lines.size(), want[i].lineCount) << i;
    }
    EXPECT_EQ(parts[0].lines.front(), "Повесть");

    // No headings: one chapter titled by the book. Many tiny chapters make a few parts.
    const auto whole = chapterParts(lines, {}, "Книга", 1000, 20);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].title, "Книга");
    EXPECT_EQ(whole[0].lines, lines);
    Lines many;
    std::vector<Chapter> tiny;
    for (std::size_t i = 0; i < 2000; ++i) {
        // The size is read before the line is added, so each chapter points at its own line.
        tiny.push_back({"Стих " + std::to_string(i + 1), many.size()});
        many.push_back("Строка стиха номер " + std::to_string(i));
    }
    // Each line has 20 to 23 characters, so five are needed to reach 100: about 400 parts, inside
    // the bounds below.
    const auto merged = chapterParts(many, tiny, "Стихи", 1024000, 100);
    std::size_t total = 0;
    for (const auto& p : merged)
        total += p.lines.size();
    EXPECT_EQ(total, many.size());
    EXPECT_LT(merged.size(), 500u);
    EXPECT_GT(merged.size(), 100u);
}
