// akcentum-cli suggest run as a process: the TSV, its offsets in the text `open` prints,
// and the run without the analyser; replace --suggested writing the suggestions.
#include "cli_runner.h"

#include "core/text/encoding.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

using namespace akc::test;

namespace {

// Checks suggest through its TSV and replace --suggested through the documents it writes, both run
// as child processes on a small book and dictionary. rowsOf cuts the TSV into rows and fields,
// keeping empty fields, so the tests can address columns by index: offset, word, context,
// suggestion, level. The fixtures write their input files on construction, before a command runs.
// Pointing AKCENTUM_APERTIUM_DATA at a path that does not exist takes the analyser away; suggest
// then still lists its records, while replace --suggested fails.
std::vector<std::vector<std::string>> rowsOf(const std::string& tsv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(tsv);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0, tab;
        while ((tab = line.find('\t', start)) != std::string::npos) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// A book and a dictionary in a folder of their own.
struct Fixture {
    // Must stay the first member: book and dict are initialised from dir.path, and members are
    // initialised in declaration order.
    CliTempDir dir;
    std::string book = dir.path("книга.txt");
    std::string dict = dir.path("словарь.hmg");
    Fixture() {
        // The text tests offset counting: 𝔸 lies outside the 16-bit range yet counts as one
        // character, and the line ends are mixed, \r\n and a lone \n.
        writeFileBytes(book, "\xEF\xBB\xBF"
                             "Он вернулся потом 𝔸.\r\nВсе сели. Из дома вышли все, и дома стояли тихо.\n"
                             "Ni слова!");
        // Each line is a homograph, "=", and its stressed variants separated by commas. The order
        // of the lines decides the order of the rows expected below.
        writeFileBytes(dict, "\xEF\xBB\xBF# словарь\r\nвсе=все́,всё\r\nдома=до́ма,дома́\r\nпотом=пото́м,по́том\r\n"
                             "слова=слова́,сло́ва\r\n");
    }
};

} // namespace

TEST(CliSuggest, PrintsEachRecordsPlaceAndSuggestion) {
    Fixture f;
    CliResult r = runCli({"suggest", f.book, "--dict", f.dict});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = rowsOf(r.out);
    // Two rows each for все and дома, one each for потом and слова.
    ASSERT_EQ(rows.size(), 6u) << r.out;
    // The offsets are characters of the document as `open` prints it; the byte-order
    // mark it writes first belongs to the file, not to the text.
    auto text = akc::decodeCodePoints(runCli({"open", f.book}).out);
    ASSERT_EQ(text.front(), U'\uFEFF');
    text.erase(text.begin());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        const std::size_t at = std::stoul(row[0]);
        std::string word;
        // The word column is in lower case while the text has "Все" at 22, so the text is lowered
        // before comparing. at() throws if an offset runs past the end.
        for (std::size_t k = at; k < at + akc::codePointCount(row[1]); ++k)
            akc::appendUtf8(word, akc::toLowerCp(text.at(k)));
        EXPECT_EQ(word, row[1]) << row[0];
    }
    // Records in table order: the homographs in dictionary order, each in text order.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"22", "все", "Все сели. Из дома вышли все, и ", "все́", "вероятно"}));
    // Joining fields pins several columns in one comparison. For this row and the last one the
    // suggestion is left open, and the loop below only limits the level to the three known words.
    EXPECT_EQ(rows[1][0] + rows[1][1], "46все");
    // The same word gets different variants at 35 and 53, so the suggestion depends on the place
    // and not on the dictionary alone.
    EXPECT_EQ(rows[2][0] + rows[2][1] + rows[2][3] + rows[2][4], "35домадо́мавероятно");
    EXPECT_EQ(rows[3][0] + rows[3][1] + rows[3][3] + rows[3][4], "53домадома́вероятно");
    EXPECT_EQ(rows[4][0] + rows[4][1] + rows[4][3] + rows[4][4], "12потомпото́мвероятно");
    // 75 holds only if the lone \n before "Ni" counts as \r\n: the full stop is at 69, the line
    // end takes 70 and 71, and "Ni " takes 72 to 74.
    EXPECT_EQ(rows[5][0] + rows[5][1], "75слова");
    for (const auto& row : rows)
        EXPECT_TRUE(row[4] == "уверенно" || row[4] == "вероятно" || row[4] == "нет подсказки") << row[4];

    EXPECT_EQ(runCli({"suggest"}).exitCode, 2);
    EXPECT_EQ(runCli({"suggest", f.book, "--level"}).exitCode, 2);
}

TEST(CliSuggest, WithoutTheAnalyserEverythingElseWorks) {
    Fixture f;
    ::setenv("AKCENTUM_APERTIUM_DATA", f.dir.path("нет-анализатора").c_str(), 1);
    CliResult r = runCli({"suggest", f.book, "--dict", f.dict});
    ::unsetenv("AKCENTUM_APERTIUM_DATA");
    // The variable is already unset here, because a failing ASSERT returns from the test and would
    // leave it set for later tests in this process.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Подсказки недоступны: не найден файл"), std::string::npos) << r.err;
    const auto rows = rowsOf(r.out);
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        // A backslash and the letter N, two characters, stand for no suggestion.
        EXPECT_EQ(row[3], "\\N");
        EXPECT_EQ(row[4], "нет подсказки");
    }
}

// The fixture's book with «уже», the one word the analyser and the list are sure of.
struct SureFixture : Fixture {
    // The base constructor has already written both files; this one overwrites them under the same
    // paths.
    SureFixture() {
        writeFileBytes(book,
                       "\xEF\xBB\xBF"
                       "Он уже вернулся потом.\r\nВсе сели. Из дома вышли все, и дома стояли тихо.\r\n");
        writeFileBytes(dict,
                       "\xEF\xBB\xBF"
                       "# словарь\r\nвсе=все́,всё\r\nдома=до́ма,дома́\r\nпотом=пото́м,по́том\r\nуже=уже́,у́же\r\n");
    }
};

TEST(CliReplaceSuggested, WritesTheSuggestionsAtTheLevelOrAbove) {
    SureFixture f;
    const std::string sure = f.dir.path("уверенно.txt"), likely = f.dir.path("вероятно.txt"),
                      chosen = f.dir.path("выбрано.txt");
    // Without --level only records at "уверенно" are written.
    CliResult r = runCli({"replace", f.book, "--dict", f.dict, "--suggested", "-o", sure});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Заменено: 1 из 1."), std::string::npos) << r.err;
    // The one sure record is "уже": the same document as that homograph replaced by hand.
    ASSERT_EQ(runCli({"replace", f.book, "--dict", f.dict, "--choose", "уже=1", "-o", chosen}).exitCode, 0);
    // уже=1 picks the first variant in the dictionary, so choices count from 1. Comparing whole
    // files covers the byte-order mark and line ends too.
    EXPECT_EQ(readFileBytes(sure), readFileBytes(chosen));
    EXPECT_NE(readFileBytes(sure).find("Он уже́ вернулся потом."), std::string::npos);

    // The level is a lower bound: "вероятно" also lets the sure record through, so уже́ is
    // expected again.
    r = runCli({"replace", f.book, "--dict", f.dict, "--suggested", "--level", "вероятно", "-o", likely});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFileBytes(likely);
    for (const char* written : {"уже́ вернулся пото́м", "Все́ сели", "Из до́ма вышли", "и дома́ стояли"})
        EXPECT_NE(text.find(written), std::string::npos) << written << "\n" << text;

    // A second run over the written document finds the sure word stressed and keeps it.
    r = runCli({"replace", sure, "--dict", f.dict, "--suggested", "-o", chosen});
    // This run overwrote the document chosen by hand, so the comparison with that one has to come
    // earlier.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileBytes(chosen), readFileBytes(sure));
}

TEST(CliReplaceSuggested, BadCallsAndNoAnalyserWriteNothing) {
    Fixture f;
    const std::string out = f.dir.path("выход.txt");
    // In order: an unknown level, the "no suggestion" label used as a level, --level without
    // --suggested, and --suggested together with --choose.
    const std::vector<std::vector<std::string>> usage = {
        {"replace", f.book, "--dict", f.dict, "--suggested", "--level", "наугад", "-o", out},
        {"replace", f.book, "--dict", f.dict, "--suggested", "--level", "нет подсказки", "-o", out},
        {"replace", f.book, "--dict", f.dict, "--level", "вероятно", "--choose", "потом=1", "-o", out},
        {"replace", f.book, "--dict", f.dict, "--suggested", "--choose", "потом=1", "-o", out},
    };
    for (const auto& args : usage) {
        const CliResult r = runCli(args);
        // Elements 5 and 6 tell the cases apart in a failure message, so a call added to the list
        // needs at least seven elements.
        EXPECT_EQ(r.exitCode, 2) << args[5] << " " << args[6];
        EXPECT_NE(r.err.find("replace"), std::string::npos) << r.err;
    }
    ::setenv("AKCENTUM_APERTIUM_DATA", f.dir.path("нет-анализатора").c_str(), 1);
    // Unlike suggest, which goes on without the analyser and exits with 0, this command has
    // nothing to write and must fail.
    const CliResult r = runCli({"replace", f.book, "--dict", f.dict, "--suggested", "-o", out});
    ::unsetenv("AKCENTUM_APERTIUM_DATA");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Подсказки недоступны: не найден файл"), std::string::npos) << r.err;
    // All five runs above name this path, so one check covers them.
    EXPECT_FALSE(std::filesystem::exists(out));
}
