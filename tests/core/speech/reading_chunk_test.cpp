#include "core/speech/reading.h"
#include "core/text/encoding.h"

#include <gtest/gtest.h>

using namespace akc;
using namespace akc::speech;

TEST(ReadingChunk, WholeLinesWithinTheLimit) {
    // Ten short lines fit: one chunk, nothing left over.
    const Lines ten(10, "строка");
    const auto all = nextReadingChunk(ten, 500);
    EXPECT_FALSE(all.continueReading);
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "строка\r\n";
    EXPECT_EQ(all.text, expected);

    // Characters, not bytes: "ааа" + "бб" = 5 fits 5, the third line does not.
    const auto cut = nextReadingChunk({"ааа", "бб", "в"}, 5);
    EXPECT_TRUE(cut.continueReading);
    EXPECT_EQ(cut.text, "ааа\r\nбб\r\n");

    EXPECT_EQ(nextReadingChunk({}, 5).text, "");
}

TEST(ReadingChunk, AFirstLineLongerThanTheLimitIsCutSoReadingMovesOn) {
    struct Case {
        const char* line;
        std::size_t limit;
        const char* head;
    } cases[] = {
        {"Раз два. Три четыре пять. Шесть", 20, "Раз два. "}, // the last sentence end within the limit
        {"Он спросил? Да! Нет", 17, "Он спросил? Да! "},      // ? and ! end sentences too
        {"Так… и вот так дальше", 12, "Так… "},               // the ellipsis character
        {"один два три четыре", 10, "один два "},             // no sentence end: the last blank
        {"абвгдежзийклмн", 5, "абвгд"},                       // no blank: exactly the limit
    };
    for (const Case& c : cases) {
        const auto chunk = nextReadingChunk({c.line, "next"}, c.limit);
        EXPECT_TRUE(chunk.continueReading) << c.line;
        EXPECT_EQ(chunk.text, c.head) << c.line;
    }
    // A long line after a short one waits for the next chunk.
    const auto later = nextReadingChunk({"ab", std::string(30, 'y')}, 10);
    EXPECT_EQ(later.text, "ab\r\n");
}

// Reading pauses as recording does: once per paragraph break, none before the first word,
// none of the engine's own at an empty line; positions lead back to the chunk.
TEST(ReadingChunk, TheParagraphPauseAsRecordingMakesIt) {
    const std::string pause = "<silence msec=\"500\"/>";
    const SpokenChunk s = spokenChunk("Раз.\r\n\r\n\r\nДва.\r\n", 500, false);
    EXPECT_EQ(s.text, "Раз.\r\n    " + pause + "Два.\r\n");
    const std::size_t dva = codePointCount(s.text.substr(0, s.text.find("Два")));
    EXPECT_EQ(s.chunkCharPos(dva), 10u);
    EXPECT_EQ(s.chunkCharPos(2), 2u);
    EXPECT_EQ(s.chunkCharPos(12), 10u); // inside the pause: where it was put in

    EXPECT_EQ(spokenChunk("\r\n Раз.\r\n Два.\r\n", 500, false).text, "\r\n Раз.\r\n" + pause + " Два.\r\n");
    EXPECT_EQ(spokenChunk(" Абзац\r\n", 300, true).text, "<silence msec=\"300\"/> Абзац\r\n");
    EXPECT_EQ(spokenChunk("Строка без конца", 300, true).text, "Строка без конца");
}
