// The view-and-save text work: sentence pauses, joined lines, markup clean-up and
// the parts by size.
#include "core/lexicons/pls_index.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "core/textprep/phoneme_batch.h"
#include "core/textprep/view_and_save.h"

#include "crlf_text.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace akc;
using akc::test::crlf;
using akc::test::TempDir;

namespace {
const std::string P = std::string(kPartPause);
const std::string S = std::string(kSentencePause);
const std::string BOM = "\xEF\xBB\xBF";
} // namespace

TEST(CheckAbzac, PausesJoinsAndTrims) {
    struct Case {
        const char* what;
        Lines in, out;
    };
    const Case cases[] = {
        {"a sentence end gets S, the last line never", {"Он ушёл.", "Да?"}, {"Он ушёл." + S, "Да?"}},
        {"judged after the trim, so an ellipsis character looks at the one before",
         {"Конец!…  ", "Так…", "x"},
         {"Конец!…  " + S, "Так…", "x"}},
        {"a line whose last word ends with > gets none",
         {"<phoneme_ph=\"x\"/>.", "x"},
         {"<phoneme_ph=\"x\"/>.", "x"}},
        {"words hyphenated at the line end are joined",
         {"пере-", "нос и мяг\u00AD", "кий"},
         {"перенос и мягкий"}},
        {"a dash at the line end joins as well", {"Слово -", "дальше"}, {"Слово дальше"}},
        {"trailing blanks and empty lines go", {"a", "b  ", "", "  "}, {"a", "b"}},
        {"nothing left", {"", " "}, {}},
    };
    for (const auto& c : cases) {
        Lines l = c.in;
        CheckAbzac(l);
        EXPECT_EQ(l, c.out) << c.what;
    }
}

TEST(ViewAndSave, WholeFileAndMarkupCleanUp) {
    TempDir dir;
    ViewAndSave form;
    form.PreparedLines = {"-<phoneme_ph=\"a_b\"/> Он ушёл.", "текст -<x> и _", "конец"};
    const auto names = form.splitCurrentText(dir.path("book.txt"), false);
    ASSERT_EQ(names, std::vector<std::string>{dir.path("book_000.txt")});
    EXPECT_EQ(TempDir::read(names[0]), crlf({"- <phoneme ph=\"a b\"/> Он ушёл. <silence msec=\"100\"/>",
                                             "текст <x> и  ", "конец", "", P}));
    // A second save finds the pauses there and adds none twice; the unsplit save adds
    // its empty line and P again.
    form.splitCurrentText(dir.path("book.txt"), false);
    EXPECT_EQ(form.PreparedLines.size(), 7u);
    EXPECT_EQ(form.PreparedLines[0], "- <phoneme ph=\"a b\"/> Он ушёл. <silence msec=\"100\"/>");
    EXPECT_EQ(partFileName("/d/book.txt", 1000), "/d/book_1000.txt");
    EXPECT_EQ(partFileName("/d.x/book", 7), "/d.x/book_007.txt");
}

TEST(ViewAndSave, PartsBySize) {
    TempDir dir;
    const std::string name = dir.path("book.txt");
    auto partsOf = [&](const Lines& lines, int sizeKb) {
        std::filesystem::remove_all(dir.dir());
        std::filesystem::create_directory(dir.dir());
        ViewAndSave form;
        form.PreparedLines = lines;
        form.setSplitSize(sizeKb);
        return form.splitCurrentText(name, true);
    };
    // Shorter than the limit: one part with all lines, an empty line and P, no BOM.
    auto one = partsOf({"a", "b"}, 10);
    ASSERT_EQ(one, std::vector<std::string>{dir.path("book_001.txt")});
    EXPECT_EQ(TempDir::read(one[0]), crlf({"a", "b", "", P}));

    // 400 lines of 86 bytes: three full parts and the rest, BOM from the second on.
    Lines many(400, std::string(86, 'x'));
    auto parts = partsOf(many, 10);
    ASSERT_EQ(parts.size(), 4u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string bytes = TempDir::read(parts[i]);
        EXPECT_EQ(parts[i], dir.path("book_00" + std::to_string(i + 1) + ".txt"));
        EXPECT_EQ(bytes.substr(0, 3) == BOM, i > 0);
        EXPECT_EQ(bytes.substr(bytes.size() - P.size() - 2), P + "\r\n");
        if (i < 3) {
            EXPECT_GE(bytes.size(), 10240u);
        }
    }

    // The rest after the first full part is small (900 bytes + 40 for the breaks): it
    // goes into that part and no second part is written.
    Lines twenty(11, std::string(1000, 'y'));
    for (int i = 0; i < 9; ++i)
        twenty.push_back(std::string(100, 'z'));
    twenty[10] = std::string(240 - 20 + 1000, 'y'); // the first part is full at line 11
    auto merged = partsOf(twenty, 10);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(TempDir::read(merged[0]), crlf(twenty) + P + "\r\n");

    // A last line that just filled a part leaves a last part of the empty line and P.
    // (Line breaks are never taken off the rest, so 684 lines keep it above 1024.)
    auto exact = partsOf(Lines(684, "x"), 1);
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_EQ(TempDir::read(exact[1]), BOM + crlf(Lines(342, "x")) + P + "\r\n");
    EXPECT_EQ(TempDir::read(exact[2]), BOM + crlf({"", P}));
}

TEST(ViewAndSave, FailedWriteNamesTheFileAndKeepsEarlierParts) {
    TempDir dir;
    ViewAndSave form;
    form.PreparedLines = Lines(30, std::string(1000, 'x'));
    form.setSplitSize(10);
    const std::string sub = dir.path("out");
    std::filesystem::create_directory(sub);
    // The second part's name is taken by a folder: the first stays, the error names the second.
    std::filesystem::create_directory(sub + "/book_002.txt");
    try {
        form.splitCurrentText(sub + "/book.txt", true);
        FAIL();
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find("book_002.txt"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(sub + "/book_001.txt"));
    EXPECT_TRUE(form.partBuffer().empty());
}

TEST(batchSplitText, PartsAndWholeFilesOfEveryInput) {
    TempDir dir;
    PLSIndex index;
    index.append(utf8ToCp1251("замок"), "z a m o k");
    const std::string a = dir.write("a.txt", "Старый замок.\nКонец...");
    const std::string b = dir.write("b.txt", "\xD7\xE0\xF1\xFB"); // Windows-1251
    std::filesystem::create_directory(dir.path("out"));
    ViewAndSave form;
    PhonemeBatch batch{{a, b}, dir.path("out"), true, 10, true};
    // The progress counts the files.
    struct Counted : Progress {
        std::int64_t max = -1, steps = 0;
        void setRange(std::int64_t m) override { max = m; }
        void step() override { ++steps; }
    } counted;
    PhonemeBatchResult r = batchSplitText(batch, index, form, counted);
    EXPECT_EQ(counted.max, 2);
    EXPECT_EQ(counted.steps, 2);
    const std::string out = dir.path("out") + "/";
    EXPECT_EQ(r.written, (std::vector<std::string>{out + "a_001.txt", out + "a_000.txt", out + "b_001.txt",
                                                   out + "b_000.txt"}));
    EXPECT_EQ(TempDir::read(out + "a_000.txt"), crlf({"Старый <phoneme ph=\"z a m o k\"/>.", "Конец. " + P,
                                                      "", P})); // markup ends the line: no S
    EXPECT_EQ(TempDir::read(out + "b_000.txt"), crlf({"Часы", "", P}));

    for (auto mode : {std::pair{false, false}}) {
        PhonemeBatch none{{a}, dir.path("none"), mode.first, 10, mode.second};
        try {
            batchSplitText(none, index, form, nullProgress());
            FAIL();
        } catch (const UserError& e) {
            EXPECT_STREQ(e.what(), kNoSaveModeMessage);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("none")));
}
