#include "core/recording/recording_parts.h"
#include "core/speech/reading.h"

#include <gtest/gtest.h>

using namespace akc;
using namespace akc::speech;

TEST(RecordingParts, LimitEstimateAndNames) {
    EXPECT_EQ(recordingPartLimit(true, 10), 10480u);
    EXPECT_EQ(recordingPartLimit(false, 10), 1024000u);
    EXPECT_EQ(recordingTimeEstimate(8000, AudioFileFormat::Wav), "00:00:20");
    EXPECT_EQ(recordingTimeEstimate(8000, AudioFileFormat::Mp3), "00:00:40");
    EXPECT_EQ(recordingTimeEstimate(799, AudioFileFormat::Wav), "00:00:00");
    EXPECT_EQ(recordingTimeEstimate(800 * 1800 + 799, AudioFileFormat::Wav), "01:00:00");
    EXPECT_EQ(recordingBaseName("/books/kniga.wav", ""), "/books/kniga");
    EXPECT_EQ(recordingBaseName("/books/kniga.wav", "/out"), "/out/kniga");
    EXPECT_EQ(recordingBaseName("/books/kniga.part.wav", "/out/"), "/out/kniga.part");
    EXPECT_EQ(numberedPartName("/out/kniga", 1, ".wav"), "/out/kniga_001.wav");
    EXPECT_EQ(numberedPartName("b", 1234, ".mp3"), "b_1234.mp3");
}

TEST(RecordingParts, LinesGroupedUpToTheLimit) {
    const std::string thousand(1000, 'x');
    const Lines book(25, thousand);
    const auto parts = recordingParts(book, recordingPartLimit(true, 10));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].size(), 10u);
    EXPECT_EQ(parts[1].size(), 10u);
    EXPECT_EQ(parts[2].size(), 5u);

    // Characters, not bytes; a line exactly at the limit still fits.
    const auto cyr = recordingParts({"ааа", "бб", "в"}, 5);
    ASSERT_EQ(cyr.size(), 2u);
    EXPECT_EQ(cyr[0], (Lines{"ааа", "бб"}));
    EXPECT_EQ(cyr[1], (Lines{"в"}));

    // A line longer than a part is cut at its sentence ends, else at blanks.
    const auto longLine = recordingParts({"ab", "Раз два. Три четыре. Пять.", "cd"}, 12);
    ASSERT_EQ(longLine.size(), 3u);
    EXPECT_EQ(longLine[0], (Lines{"ab", "Раз два. "}));
    EXPECT_EQ(longLine[1], (Lines{"Три четыре. "}));
    EXPECT_EQ(longLine[2], (Lines{"Пять.", "cd"}));
    const auto words = recordingParts({"один два три четыре"}, 9);
    EXPECT_EQ(words, (std::vector<Lines>{{"один два "}, {"три "}, {"четыре"}}));
    const auto noBlank = recordingParts({std::string(20, 'y')}, 8);
    EXPECT_EQ(noBlank,
              (std::vector<Lines>{{std::string(8, 'y')}, {std::string(8, 'y')}, {std::string(4, 'y')}}));

    // Empty lines ride with their neighbours; trailing ones alone make no part.
    // A heading before a long line goes with the line's first piece, not alone.
    std::string sentences;
    for (int i = 0; i < 30; ++i)
        sentences += "Предложение номер раз. ";
    const auto headed = recordingParts({"Глава", sentences}, 300);
    ASSERT_EQ(headed.size(), 3u);
    EXPECT_EQ(headed[0].front(), "Глава");
    EXPECT_EQ(headed[0].size(), 2u);

    EXPECT_EQ(recordingParts({"ab", "", ""}, 5).size(), 1u);
    EXPECT_TRUE(recordingParts({"", ""}, 5).empty());
    EXPECT_TRUE(recordingParts({}, 5).empty());
}

// One pause per paragraph break, however many empty lines make it, and none before the
// first text.
TEST(RecordingParts, PauseBeforeParagraphLines) {
    const std::string pause = "<silence msec=\"500\"/>";
    const struct {
        Lines lines;
        std::vector<std::string> spoken;
    } cases[] = {
        {{"Первая строка", " Абзац", "Строка"}, {"Первая строка", pause + " Абзац", "Строка"}},
        {{"", "", " Начало", "", "", "", "После трёх пустых"},
         {"", "", " Начало", "", "", "", pause + "После трёх пустых"}},
        {{"Раз", "  ", "\tДва"}, {"Раз", "", pause + "\tДва"}},
        {{"Текст", "", ""}, {"Текст", "", ""}},
    };
    for (const auto& c : cases) {
        ParagraphPauses pauses(500);
        std::vector<std::string> spoken;
        for (const auto& line : c.lines)
            spoken.push_back(pauses.spoken(line));
        EXPECT_EQ(spoken, c.spoken) << c.lines.front();
    }
    // A chunk of reading that goes on after text: its first paragraph line gets the pause.
    ParagraphPauses goingOn(300, true);
    EXPECT_TRUE(goingOn.pauseBefore(" Абзац"));
    EXPECT_EQ(ParagraphPauses(0).pauseMarkup(), "<silence msec=\"0\"/>");
}
