#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/text_change.h"
#include "core/text/times.h"
#include "core/text/trim.h"
#include "core/text/words.h"

#include <gtest/gtest.h>

using namespace akc;

TEST(Words, PrimitivesOverBothDelimiterSets) {
    struct Case {
        std::string text;
        bool keepHyphen;
        std::size_t count;
        std::size_t n;
        std::string word;
        std::size_t pos;
    };
    const Case cases[] = {
        {"", false, 0, 1, "", 0},
        {"  ,. ", false, 0, 1, "", 0},
        {"кто-то пришёл", false, 3, 2, "то", 8},
        {"кто-то пришёл", true, 2, 2, "пришёл", 13},
        {"«Замок»—там", false, 1, 1, "«Замок»—там", 1},
        {"a!b?c", false, 3, 3, "c", 5},
        {"word", false, 1, 2, "", 0},
        {"x", false, 1, 0, "", 0},
    };
    for (const auto& c : cases) {
        const ByteSet& d = c.keepHyphen ? WordDelimitersKeepHyphen() : WordDelimiters();
        EXPECT_EQ(wordCount(c.text, d), c.count) << c.text;
        EXPECT_EQ(wordAt(c.text, c.n, d), c.word) << c.text;
        EXPECT_EQ(wordBytePos(c.text, c.n, d), c.pos) << c.text;
    }
}

TEST(Words, StatusSetKeepsExclamationAndDash) {
    EXPECT_EQ(wordCount("Стой! — сказал он.", StatusWordDelimiters()), 4u);
}

TEST(Trim, TrimsOnlyTheListedCharacters) {
    EXPECT_EQ(trimText("\xef\xbb\xbf \xc2\xa0 слово\xe2\x80\xa6\t"), "слово");
    EXPECT_EQ(trimText("\xe2\x80\x87\xe2\x80\x8e"
                       "a\xe2\x80\x8f"),
              "a");
    EXPECT_EQ(trimText("—слово—"), "—слово—");
    EXPECT_EQ(trimLeft("  a  "), "a  ");
    EXPECT_EQ(trimRight("  a  "), "  a");
    EXPECT_TRUE(isBlankLine("\xc2\xa0\xc2\x85 \r"));
    EXPECT_FALSE(isBlankLine("\xff")); // an invalid byte is not trimmed
}

TEST(Encoding, Utf8ValidityAndCounting) {
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("Ёлка \xf0\x9f\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));         // overlong
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xd0"));             // truncated
    EXPECT_FALSE(isValidUtf8("\xcf\xf0\xe8\xe2")); // cp1251 "Прив"
    EXPECT_EQ(codePointCount("Ёж\r\n\xf0\x9f\x98\x80"), 5u);
    EXPECT_EQ(cutToBytes("жж", 3), "ж");
}

// Each ill-formed piece is one U+FFFD: a character cut short is one piece however many
// of its bytes are there, a byte that can start nothing is a piece of its own.
TEST(Encoding, RepairUtf8ReplacesEachIllFormedPieceOnce) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        std::string in, out;
        std::size_t replaced;
    } cases[] = {
        {"Ёж", "Ёж", 0},
        {"ж\xD0", "ж" + r, 1},                       // a letter cut at the end
        {"—\xE2\x80", "—" + r, 1},                   // three bytes cut after two
        {"\xF0\x9F\x98!", r + "!", 1},               // four cut after three
        {"а\xFFб\x80в", "а" + r + "б" + r + "в", 2}, // stray bytes
        {"\xD0\xD0\xB6", r + "ж", 1},                // a lead byte before a whole letter
        {"\xC0\xAF", r + r, 2},                      // overlong: no lead byte at all
        {"\xED\xA0\x80", r + r + r, 3},              // a surrogate: its second byte is out of range
        {"\xE0\x9F\xBF\xE0\xA0\x80", r + r + r + "\xE0\xA0\x80", 3},
        {"\xF4\x90\x80\x80", r + r + r + r, 4}, // past U+10FFFF
    };
    for (const auto& c : cases) {
        std::size_t replaced = 99;
        EXPECT_EQ(repairUtf8(c.in, replaced), c.out) << c.in;
        EXPECT_EQ(replaced, c.replaced) << c.in;
        EXPECT_TRUE(isValidUtf8(repairUtf8(c.in, replaced))) << c.in;
    }
}

// UTF-8 with a few bad pieces against Windows-1251, which almost never forms a
// character of several bytes.
TEST(Encoding, MostlyUtf8TakesAFewBadPiecesAmongManyCharacters) {
    const std::string letters = "Привет, мир";   // nine characters of two bytes
    EXPECT_TRUE(isMostlyUtf8("Привет, ми\xD1")); // a cut letter after eight
    EXPECT_FALSE(isMostlyUtf8("Привет\xD1"));    // six do not outweigh it
    EXPECT_TRUE(isMostlyUtf8(letters + "\xD0"));
    EXPECT_FALSE(isMostlyUtf8(letters + "\xD0\xFF")); // two pieces need sixteen
    EXPECT_TRUE(isMostlyUtf8(letters + letters + "\xD0\xFF"));
    EXPECT_FALSE(isMostlyUtf8("\xCF\xF0\xE8\xE2\xE5\xF2")); // Windows-1251 "Привет"
    EXPECT_FALSE(isMostlyUtf8("ok \xD0"));                  // nothing but the bad piece
    // Windows-1251 that does form a few characters ("Ё»", "Её" are valid pairs).
    EXPECT_FALSE(isMostlyUtf8("\xC5\xB8 \xA8\xBB \xF1\xEB\xEE\xE2\xEE \xCA\xBB"));
}

TEST(Encoding, Cp1251RoundTripAndDroppedCharacters) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
    EXPECT_EQ(cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8 \xb9"), "Привет Ёё №");
    EXPECT_EQ(utf8ToCp1251("a\xef\xbb\xbf"
                           "b—c😀d"),
              "ab\x97"
              "cd");
}

TEST(Encoding, Utf16LeDecoding) {
    std::string bytes("\xff\xfe\x1f\x04\x40\x04\x3d\xd8\x00\xde\x0a\x00\x41", 13); // odd byte ignored
    EXPECT_EQ(utf16leToUtf8(bytes), "\xef\xbb\xbfПр\xf0\x9f\x98\x80\n");
}

TEST(Encoding, CaseMappingKeepsCharacterCount) {
    const std::string upper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ÀSTRASSE";
    const std::string lower = toLowerUtf8(upper);
    EXPECT_EQ(lower, "абвгдеёжзийклмнопрстуфхцчшщъыьэюя àstrasse");
    EXPECT_EQ(codePointCount(lower), codePointCount(upper));
    EXPECT_EQ(toUpperUtf8("ёлка straße"), "ЁЛКА STRAßE");
    EXPECT_EQ(toLowerUtf8("за\xcc\x81мок\xff"), "за\xcc\x81мок\xff");
}

TEST(Lines, SplitAndJoin) {
    EXPECT_EQ(splitLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(splitLines("\r\n\r\n"), (Lines{"", ""}));
    EXPECT_TRUE(splitLines("").empty());
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb");
}

// Cut anywhere, into two or three pieces (empty ones too), the pieces give the lines
// of the whole text.
TEST(Lines, SplitterGivesTheLinesOfTheWholeTextWhereverItIsCut) {
    for (std::string_view text : {"a\r\nb\rc\nd", "a\r\n", "\r\n\r\n", "\r\r\n\n", "\n\r", "ab", "", "a\r"}) {
        for (std::size_t i = 0; i <= text.size(); ++i)
            for (std::size_t j = i; j <= text.size(); ++j) {
                Lines got;
                LineSplitter splitter([&](std::string&& line) { got.push_back(std::move(line)); });
                splitter.feed(text.substr(0, i));
                splitter.feed(text.substr(i, j - i));
                splitter.feed(text.substr(j));
                splitter.finish();
                EXPECT_EQ(got, splitLines(text))
                    << testing::PrintToString(std::string(text)) << " cut at " << i << " and " << j;
            }
    }
}

TEST(Times, FormatsAndDropsDays) {
    EXPECT_EQ(formatElapsedMs(0), "00:00:00.000");
    EXPECT_EQ(formatElapsedMs(3723004), "01:02:03.004");
    EXPECT_EQ(formatElapsedMs(25LL * 3600 * 1000), "01:00:00.000");
}

// The one edit between two texts: applied to the first it gives the second, and it
// never cuts a two-byte letter or a CR LF in half.
TEST(TextChange, ChangedRangeKeepsCharactersAndLineBreaksWhole) {
    struct Case {
        std::string before, after;
        TextChange edit;
    };
    const Case cases[] = {
        {"", "", {0, 0, ""}},
        {"замок", "замок", {5, 0, ""}}, // no change: an empty edit after the common text
        {"старый замок стоял", "старый замо́к стоял", {11, 0, "\u0301"}},
        {"за́мок", "замо́к", {2, 3, "мо\u0301"}},
        {"мука", "мула", {2, 1, "л"}},    // к and л share their first byte
        {"a\r\nb", "a\rb", {1, 2, "\r"}}, // the line break is replaced whole
        {"a\r\nb", "a\r\n\r\nb", {3, 0, "\r\n"}},
        {"ab", "", {0, 2, ""}},
        {"", "ёж", {0, 0, "ёж"}},
    };
    for (const Case& c : cases) {
        const TextChange e = changedRange(c.before, c.after);
        EXPECT_EQ(e, c.edit) << c.before << " -> " << c.after;
        // Applied by code points, the edit gives the new text.
        const std::vector<char32_t> b = decodeCodePoints(c.before);
        const std::vector<char32_t> t = decodeCodePoints(e.text);
        std::vector<char32_t> applied(b.begin(), b.begin() + std::ptrdiff_t(e.charPos));
        applied.insert(applied.end(), t.begin(), t.end());
        applied.insert(applied.end(), b.begin() + std::ptrdiff_t(e.charPos + e.charLength), b.end());
        EXPECT_EQ(applied, decodeCodePoints(c.after)) << c.before << " -> " << c.after;
        EXPECT_EQ(applyTextChanges(c.before, {e}), c.after) << c.before << " -> " << c.after;
    }
    // Several edits at once, each at its place in the text before any of them.
    EXPECT_EQ(applyTextChanges("замок\r\nи замок ☺ замок",
                               {{0, 5, "за́мок"}, {9, 5, "ЗАМО́К"}, {17, 5, ""}, {22, 0, "!"}}),
              "за́мок\r\nи ЗАМО́К ☺ !");
    EXPECT_EQ(applyTextChanges("abc", {}), "abc");
}
