// akcentum-cli homographs / omo / replace run as a process.
#include "cli_runner.h"

#include "core/settings/settings_keys.h"
#include "core/settings/settings_store.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using namespace akc::test;

namespace {
const std::string kData = std::string(AKC_TEST_DATA_DIR) + "/homographs/";
const std::string kDict = kData + "small.hmg";
const std::string kBook = kData + "book.txt";
// The text of book.txt is these three lines joined with CRLF, with no line end after the last. The
// expected outputs below are built from them, so the file and the constants must change together.
const std::string kL1 = "Замок стоял на горе.";
const std::string kL2 = "Он открыл замок ключом, и замок щёлкнул.";
const std::string kL3 = "Всё равно все ушли.";
} // namespace

TEST(CliHomographs, TheThreeSearchCommands) {
    struct Case {
        std::string mode, tsv;
    };
    // Each row is the word, its sentence and a number. замок is in the book three times, once in
    // the first line and twice in the second, so "all" has three rows for it with the number 3.
    // The other two modes leave out the first line's row and give 2. The second line is repeated
    // because each occurrence gets a row of its own.
    const Case cases[] = {
        {"all", "все\t" + kL3 + "\t1\nзамок\t" + kL1 + "\t3\nзамок\t" + kL2 + "\t3\nзамок\t" + kL2 +
                    "\t3\nключом\t" + kL2 + "\t1\n"},
        {"twopass",
         "все\t" + kL3 + "\t1\nзамок\t" + kL2 + "\t2\nзамок\t" + kL2 + "\t2\nключом\t" + kL2 + "\t1\n"},
        {"onepass",
         "все\t" + kL3 + "\t1\nзамок\t" + kL2 + "\t2\nзамок\t" + kL2 + "\t2\nключом\t" + kL2 + "\t1\n"},
    };
    for (const auto& c : cases) {
        CliResult r = runCli({"homographs", kBook, "--dict", kDict, "--mode", c.mode});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.tsv) << c.mode;
    }
    CliResult narrow = runCli({"homographs", kBook, "--dict", kDict, "--context", "1"});
    ASSERT_EQ(narrow.exitCode, 0) << narrow.err;
    // Context 1 keeps one word on each side of the homograph, with its punctuation, in place of
    // the whole sentence. No mode is given, and the number 3 matches that of "all" above.
    EXPECT_NE(narrow.out.find("замок\tоткрыл замок ключом, \t3\nзамок\tи замок щёлкнул.\t3\n"),
              std::string::npos)
        << narrow.out;
    // The shipped dictionary beside the program is the default.
    CliResult shipped = runCli({"homographs", kBook});
    EXPECT_EQ(shipped.exitCode, 0) << shipped.err;
    // Only the presence of a row is checked, so that changes to the shipped dictionary do not
    // break the test.
    EXPECT_NE(shipped.out.find("замок\t"), std::string::npos);
}

TEST(CliHomographs, TsvEscapesAndOmoRoundTrip) {
    CliResult esc = runCli({"homographs", kData + "escapes.txt", "--dict", kDict});
    ASSERT_EQ(esc.exitCode, 0) << esc.err;
    // What is printed is x\\y\tзамок: a backslash in the text is doubled and a tab becomes the two
    // characters \t. A real tab therefore only separates columns, and a reader can split rows on
    // it.
    EXPECT_EQ(esc.out, "замок\tx\\\\y\\tзамок\t1\n");

    CliTempDir dir;
    CliResult saved =
        runCli({"homographs", kBook, "--dict", kDict, "--mode", "onepass", "--omo", dir.path("b.omo")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    CliResult dump = runCli({"omo", "dump", dir.path("b.omo")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // The rows come back from the file in the order of the search, with the same sentences and
    // numbers. The dump has two columns more than the search output, here \N and 0.
    EXPECT_EQ(dump.out, "\\N\tвсе\t0\t" + kL3 + "\t1\n\\N\tзамок\t0\t" + kL2 + "\t2\n\\N\tзамок\t0\t" + kL2 +
                            "\t2\n\\N\tключом\t0\t" + kL2 + "\t1\n");

    CliResult imported = runCli({"omo", "import", kData + "list.txt", "--omo", dir.path("i.omo")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // An imported list has no number for its words, so the last column is \N. The import prints
    // the same table as a later dump of the file it saved, which lets one string check both.
    const std::string importTsv = "\\N\tзамок\t0\tОн открыл замок.\t\\N\n\\N\tключом\t0\tдверь ключом\t\\N\n";
    EXPECT_EQ(imported.out, importTsv);
    EXPECT_EQ(runCli({"omo", "dump", dir.path("i.omo")}).out, importTsv);
}

TEST(CliHomographs, ReplaceWritesTheChosenVariants) {
    CliResult r = runCli({"replace", kBook, "--dict", kDict, "--choose", "замок=2", "--choose", "все=2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The number after = counts the variants from 1, so замок=2 is замо́к and все=2 is всё. The
    // choice applies to all three places of замок, and the capital of the first one is kept. "Всё"
    // at the start of the last line is a different word from все and stays.
    const std::string expected =
        "Замо́к стоял на горе.\r\nОн открыл замо́к ключом, и замо́к щёлкнул.\r\nВсё равно всё ушли.";
    EXPECT_EQ(r.out, expected);
    CliTempDir dir;
    CliResult saved = runCli({"replace", kBook, "--dict", kDict, "--choose", "замок=2", "--choose", "все=2",
                              "-o", dir.path("out.txt")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // The file must equal what goes to stdout byte for byte, so no byte order mark is added to it.
    EXPECT_EQ(readFileBytes(dir.path("out.txt")), expected);
    // The first choice stresses the phrase that the second homograph's record holds:
    // the marks do not hide it, and they stay.
    CliResult both =
        runCli({"replace", kBook, "--dict", kDict, "--choose", "замок=2", "--choose", "ключом=1"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, "Замо́к стоял на горе.\r\nОн открыл замо́к ключо́м, и замо́к щёлкнул.\r\n" + kL3);
    EXPECT_EQ(both.err, "");
    // A homograph not in the text and a variant the list lacks change nothing.
    CliResult none = runCli({"replace", kBook, "--dict", kDict, "--choose", "дом=1", "--choose", "ключом=5"});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(none.out, kL1 + "\r\n" + kL2 + "\r\n" + kL3);
    // The run still succeeds, but stderr names the word that was not found.
    EXPECT_NE(none.err.find("дом"), std::string::npos);
}

TEST(CliHomographs, ReplaceMarksEveryFoundWordAndNoOther) {
    // The shipped dictionary: дома=до́ма,дома́; лица=ли́ца,лица́; двери=двери́,две́ри.
    CliTempDir dir;
    // двери stands twice in this paragraph, in separate sentences, and the book has the paragraph
    // twice. All four places must be marked, so a replacement that stops at the first match of a
    // word or of a repeated paragraph fails here.
    const std::string doors = "Он подошёл к двери. Тишина. Слуга закрыл двери, и все ушли спать.";
    writeFileBytes(dir.path("book.txt"),
                   "Он был дома, в домашнем халате.\r\nЛица и лицами.\r\n" + doors + "\r\n" + doors);
    CliResult r = runCli(
        {"replace", dir.path("book.txt"), "--choose", "дома=1", "--choose", "лица=1", "--choose", "двери=2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string marked = "Он подошёл к две́ри. Тишина. Слуга закрыл две́ри, и все ушли спать.";
    // домашнем begins with дома and лицами with лица, yet both stay unmarked: only whole words are
    // replaced. The capital of Лица does not prevent a match.
    EXPECT_EQ(r.out, "Он был до́ма, в домашнем халате.\r\nЛи́ца и лицами.\r\n" + marked + "\r\n" + marked);
    EXPECT_EQ(r.err, "");
}

TEST(CliHomographs, ErrorsAndUsage) {
    CliResult noDict = runCli({"homographs", kBook, "--dict", kData + "нет.hmg"});
    EXPECT_EQ(noDict.exitCode, 1);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(noDict.err.rfind("Ошибка загрузки списка омографов: ", 0), 0u) << noDict.err;
    EXPECT_EQ(noDict.out, "");

    CliTempDir dir;
    writeFileBytes(dir.path("bad.omo"), "не zlib");
    CliResult bad = runCli({"omo", "dump", dir.path("bad.omo")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "Error in data stream at position 0\n");
    CliResult noList = runCli({"omo", "import", dir.path("нет.txt")});
    EXPECT_EQ(noList.exitCode, 1);
    EXPECT_EQ(noList.err.rfind("ERROR: ", 0), 0u);

    // Mistakes in the command line itself give 2, while the unreadable files above give 1. The
    // cases are a missing file name, an unknown mode, a context out of range, no choice at all, a
    // choice without a variant number, and a dump without a file. The last argument labels a
    // failure.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"homographs"},
             {"homographs", kBook, "--mode", "fast"},
             {"homographs", kBook, "--context", "5"},
             {"replace", kBook},
             {"replace", kBook, "--choose", "замок"},
             {"omo", "dump"},
         }) {
        EXPECT_EQ(runCli(args).exitCode, 2) << args.back();
    }
}

TEST(CliHomographs, DefaultDictionaryFollowsTheProgramSettings) {
    // A copy of the program in a folder of its own, with the desktop program's settings
    // naming another dictionary beside it.
    CliTempDir dir;
    const std::string exe = dir.path("akcentum-cli");
    // The copy looks for its dictionary and its portable settings in its own folder, so the test
    // can supply both without touching the built program's folder.
    std::filesystem::copy_file(cliPath(), exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    // Each dictionary starts with a UTF-8 byte order mark and a comment line, then has one word
    // with its variants. The bytes CC 81 are the combining acute accent, written after the
    // stressed vowel. The two files share no word, so the words found tell which of them was
    // loaded.
    writeFileBytes(dir.path("mine.hmg"), "\xef\xbb\xbf; test\r\nключом=ключо\xcc\x81м,клю\xcc\x81чом\r\n");
    writeFileBytes(dir.path("all_omographs.hmg"),
                   "\xef\xbb\xbf; test\r\nзамок=за\xcc\x81мок,замо\xcc\x81к\r\n");

    CliResult shipped = runProgram(exe, {"homographs", kBook});
    ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
    EXPECT_NE(shipped.out.find("замок\t"), std::string::npos) << shipped.out;
    EXPECT_EQ(shipped.out.find("ключом\t"), std::string::npos) << shipped.out;

    // The settings where the desktop program keeps them: the user's configuration folder.
    akc::SettingsStore settings;
    settings.setString(akc::settings_keys::SettingsForm, akc::settings_keys::DictionaryFile, "mine.hmg");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Later oldConfig
    // is only compared with null, to tell an unset variable from an empty one.
    const std::string before = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", dir.path("config").c_str(), 1);
    settings.saveToFile(dir.path("config/akcentum/akcentum.xml"));
    // The child inherits the changed environment through fork and execv, so it looks for its
    // settings under the test's config folder.
    CliResult chosen = runProgram(exe, {"homographs", kBook});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    // Only ключом is found, so mine.hmg has replaced the default dictionary and was not merged
    // with it.
    EXPECT_EQ(chosen.out, "ключом\t" + kL2 + "\t1\n");

    // A portable copy of the settings beside the program wins.
    settings.setString(akc::settings_keys::SettingsForm, akc::settings_keys::DictionaryFile,
                       "all_omographs.hmg");
    settings.saveToFile(dir.path("akcentum.xml"));
    CliResult portable = runProgram(exe, {"homographs", kBook});
    // The environment is put back before the ASSERT that follows, since a failed ASSERT leaves the
    // function at once and the next tests would inherit the folder of this one.
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(portable.exitCode, 0) << portable.err;
    EXPECT_NE(portable.out.find("замок\t"), std::string::npos) << portable.out;
}

TEST(CliHomographs, AnOutputNeverReplacesItsInputWithOtherContent) {
    CliTempDir dir;
    writeFileBytes(dir.path("book.txt"), readFileBytes(kBook));
    writeFileBytes(dir.path("list.txt"), readFileBytes(kData + "list.txt"));
    writeFileBytes(dir.path("x.fb2"), "<FictionBook><body>\n<p>Текст.</p>\n</body>\n</FictionBook>\n");
    // Each case names the same file as input and output, where the command would write something
    // of another kind: an omo file, plain text or audio. The second member is that file's name in
    // the folder.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"homographs", dir.path("book.txt"), "--dict", kDict, "--omo", dir.path("book.txt")}, "book.txt"},
        {{"omo", "import", dir.path("list.txt"), "--omo", dir.path("list.txt")}, "list.txt"},
        {{"open", dir.path("x.fb2"), "-o", dir.path("x.fb2")}, "x.fb2"},
        {{"say", dir.path("book.txt"), "-o", dir.path("book.txt")}, "book.txt"},
    };
    for (const auto& [args, name] : cases) {
        // The bytes are taken before the run, because code 1 and a message alone would not show
        // that the file was left whole.
        const std::string before = readFileBytes(dir.path(name));
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_NE(r.err.find(dir.path(name)), std::string::npos) << r.err;
        EXPECT_EQ(readFileBytes(dir.path(name)), before) << args[0];
    }
    // Text over text stays allowed: the document saved in place.
    EXPECT_EQ(runCli({"open", dir.path("book.txt"), "-o", dir.path("book.txt")}).exitCode, 0);
}

TEST(CliHomographs, CommandGroupsListTheirCommands) {
    CliResult help = runCli({"omo", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("omo dump"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("omo import"), std::string::npos) << help.out;
    // A group without a command is a usage error: the list of its commands goes to stderr with
    // code 2, whereas a request for help prints it on stdout with 0.
    CliResult bare = runCli({"pls"});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("pls lookup"), std::string::npos) << bare.err;
}
