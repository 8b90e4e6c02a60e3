// Paragraph and line clean-up, the batch pause command and the lower-case view.
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"
#include "core/textprep/paragraphs.h"

#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;

namespace {
std::string j(const Lines& lines) {
    return joinLines(lines);
}
const std::string P500 = "<silence msec=\"500\"/>";
} // namespace

TEST(Paragraphs, EmptyLineAfterEachSentenceEnd) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    const Case cases[] = {
        {"the last line gets no empty line before it", j({"Первый абзац.", "Второй", "абзац.", "Третий."}),
         j({"Первый абзац.", "", "Второй", "абзац.", "Третий."})},
        {"a trailing blank hides the full stop", j({"Конец. ", "Дальше", "x"}),
         j({"Конец. ", "Дальше", "x"})},
        {"a blank line after a sentence end is emptied instead", j({"Да!", "   ", "Нет?", "Так", "x"}),
         j({"Да!", "", "Нет?", "", "Так", "x"})},
        {"every sentence end counts", j({"а:", "б;", "в", "г"}), j({"а:", "", "б;", "", "в", "г"})},
        {"word breaks joined, white space off the end",
         j({"пере-", "нос и мяг\u00AD", "кий.", "Реплика -", "дальше.", "", " \t"}),
         j({"перенос и мягкий.", "", "Реплика дальше."})},
        {"lone LF and CR become CR LF", "а.\nб\rв", j({"а.", "", "б", "в"})},
        // A text ending with a line break has an empty last line (a book ending with a
        // blank line opens so): that one is left alone, the line before it is not.
        {"an empty last line is the last line", "Первый абзац.\r\nВторой абзац.\r\nТретий абзац.\r\n",
         j({"Первый абзац.", "", "Второй абзац.", "", "Третий абзац."})},
        {"so is the empty line after a CR LF or a CR", "а.\r\nб.\r\nв\r", j({"а.", "", "б.", "", "в"})},
        {"an ellipsis is text: neither emptied as a blank line nor trimmed off the end",
         j({"Он ушёл.", "…", "Конец…", "\u00A0 "}), j({"Он ушёл.", "", "…", "Конец…"})},
        {"empty text", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbzacText(c.in), c.out) << c.what;
}

TEST(Paragraphs, NoWrapOnlyJoinsWordBreaks) {
    EXPECT_EQ(NoWrapText(j({"пере-", "нос", "мяг\u00AD", "кий.", "Конец.  "})),
              j({"перенос", "мягкий.", "Конец.  "}));
    EXPECT_EQ(NoWrapText("а-\nб"), "аб");
    EXPECT_EQ(NoWrapText("тире - в строке"), "тире - в строке");
    EXPECT_EQ(NoWrapText("а\nб\n"), "а\r\nб\r\n"); // the end of the text stays as it was
}

TEST(Paragraphs, PauseBeforeAnIndentedParagraph) {
    struct Case {
        const char* what;
        Lines in, out;
    };
    const Case cases[] = {
        {"an indented line after text", {"Текст.", " Новый абзац"}, {"Текст.", P500, " Новый абзац"}},
        {"a tab or a no-break space does not count",
         {"Текст.", "\tНовый", "Ещё", "\u00A0Нет"},
         {"Текст.", "\tНовый", "Ещё", "\u00A0Нет"}},
        {"the first line and a line after a blank one get none",
         {" Первый", "", " после пустой", "\t ", " после пробелов"},
         {" Первый", "", " после пустой", "\t ", " после пробелов"}},
        {"every paragraph", {" а", " б", " в"}, {" а", P500, " б", P500, " в"}},
        {"a second run adds no second pause", {"Текст.", P500, " Новый"}, {"Текст.", P500, " Новый"}},
    };
    for (const auto& c : cases) {
        Lines l = c.in;
        separateParagraphs(l, 500);
        EXPECT_EQ(l, c.out) << c.what;
    }
    EXPECT_EQ(separateParagraphText("А.\r\n Б", 0), "А.\r\n<silence msec=\"0\"/>\r\n Б");
    EXPECT_EQ(separateParagraphText("А.\n Б\n", 0), "А.\r\n<silence msec=\"0\"/>\r\n Б\r\n");
}

// A clean-up stopped on its way gives nothing back, whatever it had done by then;
// one that runs on gives what it gives without a progress, the bar moved to its end.
TEST(Paragraphs, AStoppedCleanUpGivesNothing) {
    struct StopHalfWay : Progress {
        bool stops = true;
        std::int64_t max = 0, last = 0;
        bool stopped = false;
        void setRange(std::int64_t m) override { max = m; }
        void setPosition(std::int64_t v) override {
            last = v;
            stopped = stopped || (stops && v >= max / 2);
        }
        bool cancelled() const override { return stopped; }
    };
    using CleanUp = std::optional<std::string> (*)(std::string_view, Progress&);
    const std::pair<const char*, CleanUp> cleanUps[] = {
        {"paragraphs", [](std::string_view t, Progress& p) { return AbzacText(t, p); }},
        {"word breaks", [](std::string_view t, Progress& p) { return NoWrapText(t, p); }},
        {"pauses", [](std::string_view t, Progress& p) { return separateParagraphText(t, 500, p); }},
    };
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "Строка " + std::to_string(i) + ".\r\n абзац с пере-\r\nносом\r\n";
    for (const auto& [what, cleanUp] : cleanUps) {
        StopHalfWay halfWay;
        EXPECT_FALSE(cleanUp(text, halfWay)) << what;
        EXPECT_GT(halfWay.last, 0) << what; // stopped on its way, not before it

        StopHalfWay runsOn;
        runsOn.stops = false;
        const std::optional<std::string> whole = cleanUp(text, runsOn);
        ASSERT_TRUE(whole) << what;
        EXPECT_NE(*whole, text) << what;
        EXPECT_EQ(whole, cleanUp(text, nullProgress())) << what;
        EXPECT_GE(runsOn.last * 10, runsOn.max * 9) << what;
    }
}

TEST(Paragraphs, BatchWritesEachFileIntoTheFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("in"));
    std::filesystem::create_directory(dir.path("out"));
    // Bytes as they are: no encoding guess, CR LF, LF and CR all end lines.
    const std::string a = dir.write("in/a.txt", "\xCF\xF0\xE8\xE2\xE5\xF2.\n \xC4\xE0\r\n");
    const std::string b = dir.write("in/b.txt", "one\r two");
    dir.write("out/a.txt", "old");
    struct Seen : Progress {
        std::vector<std::string> texts;
        void status(const std::string& t) override { texts.push_back(t); }
    } progress;
    auto r = RedLinePacket({{a, b}, dir.path("out"), 700}, progress);
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(r.written, (std::vector<std::string>{dir.path("out/a.txt"), dir.path("out/b.txt")}));
    const std::string p = "<silence msec=\"700\"/>";
    EXPECT_EQ(readWholeFile(r.written[0]), "\xCF\xF0\xE8\xE2\xE5\xF2.\r\n" + p + "\r\n \xC4\xE0\r\n");
    EXPECT_EQ(readWholeFile(r.written[1]), "one\r\n" + p + "\r\n two\r\n");
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Обрабатывается файл: " + a, "Обрабатывается файл: " + b}));

    // A missing file ends the run with its message; the file written before stays.
    std::filesystem::remove(dir.path("out/a.txt"));
    EXPECT_THROW(RedLinePacket({{a, dir.path("in/none.txt"), b}, dir.path("out"), 500}, nullProgress()),
                 UserError);
    EXPECT_TRUE(std::filesystem::exists(dir.path("out/a.txt")));
    EXPECT_THROW(RedLinePacket({{a}, "", 500}, nullProgress()), UserError);

    struct Stop : Progress {
        bool cancelled() const override { return true; }
    } stop;
    EXPECT_TRUE(RedLinePacket({{a}, dir.path("out"), 500}, stop).cancelled);
}

TEST(Paragraphs, LowerCaseViewKeepsEveryEdit) {
    EXPECT_EQ(lowerCaseText("ЁЛКИ Палки ABC"), "ёлки палки abc");
    Lines prepared{"Москва", "ЁЖ"};
    lowerCaseLines(prepared);
    EXPECT_EQ(prepared, (Lines{"москва", "ёж"}));

    std::string DocumentText = "Старый Текст";
    LowerCaseView view;
    // Checking takes up the view's edits before showing the lower case.
    EXPECT_EQ(view.toggle(DocumentText, "Новый Текст"), "новый текст");
    EXPECT_TRUE(view.checked());
    EXPECT_EQ(DocumentText, "Новый Текст");
    // Unchecking an unedited view gives the letter case back.
    EXPECT_EQ(view.toggle(DocumentText, "новый текст"), "Новый Текст");
    EXPECT_FALSE(view.checked());
    // An edit made in the lower-case view is kept, not thrown away.
    view.toggle(DocumentText, DocumentText);
    EXPECT_EQ(view.toggle(DocumentText, "новый текст, дописанный"), "новый текст, дописанный");
    EXPECT_EQ(DocumentText, "новый текст, дописанный");
}
