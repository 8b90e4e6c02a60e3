// akcentum-cli pls index / pls lookup / phonemes / split run as a process.
#include "cli_runner.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace akc::test;

namespace {
const std::string kPls = std::string(AKC_SHARED_DIR) + "/corpus/pls/";

// Wraps ready lexeme elements, joined by the caller, into a complete PLS document. The text is
// inserted as it is, so words and phonemes passed to lexeme must not contain XML's special
// characters.
std::string lexicon(const std::string& lexemes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexicon version=\"1.0\">" + lexemes + "</lexicon>\n";
}
std::string lexeme(const std::string& g, const std::string& p) {
    return "<lexeme><grapheme>" + g + "</grapheme><phoneme>" + p + "</phoneme></lexeme>";
}
} // namespace

TEST(CliPls, CorpusLexiconsIndexSaveAndLookUp) {
    if (!std::filesystem::exists(kPls))
        GTEST_SKIP() << "no corpus";
    CliTempDir dir;
    const std::vector<std::string> files{"epub3-accessible-en.xsampa.pls", "epub3-georgia-en.ipa.pls",
                                         "texttotalk-stutter-multigrapheme.pls",
                                         "texttotalk-acronyms-alias-only.pls"};
    // The list file has one path per line with CRLF ends; the program must strip the CR or it
    // would find none of the files.
    std::string list;
    for (const auto& f : files)
        list += kPls + f + "\r\n";
    writeFileBytes(dir.path("all.lst"), list);
    CliResult r = runCli({"pls", "index", "--list", dir.path("all.lst"), "-o", dir.path("IndexPLS.index")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "entries: 91\n");
    // The lexicons can also be named directly, without a list. No -o is given here, and the count
    // is still printed.
    CliResult direct = runCli({"pls", "index", kPls + files[0], kPls + files[3]});
    EXPECT_EQ(direct.out, "entries: 2\n");

    CliResult look = runCli({"pls", "lookup", dir.path("IndexPLS.index"), "bass", "Notre Dame", "B-", "bas"});
    ASSERT_EQ(look.exitCode, 0) << look.err;
    // The rows follow the order of the query. A key may hold a space or end with a hyphen, and it
    // must match whole: bas is not found through bass and gets \N.
    EXPECT_EQ(look.out, "bass\tbeIs\nNotre Dame\tnoUt@r 'deIm\nB-\tβə\nbas\t\\N\n");
}

TEST(CliPls, BadLexiconsAreReportedAndTheRestIndexed) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"), lexicon(lexeme("замок", "z a m o k")));
    const std::string full = lexicon(lexeme("кот", "k o t") + lexeme("пёс", "p jo s"));
    // The text stops inside the second lexeme, just after its opening phoneme tag. The entry for
    // кот is complete by then and the one for пёс has no phonemes yet.
    writeFileBytes(dir.path("cut.pls"), full.substr(0, full.find("p jo s")));
    CliResult r = runCli({"pls", "index", dir.path("missing.pls"), dir.path("a.pls"), dir.path("cut.pls"),
                          "-o", dir.path("i.index")});
    EXPECT_EQ(r.exitCode, 1);
    // One entry comes from a.pls and one from the readable beginning of cut.pls. The code is 1
    // because of the bad files, but the index is written all the same and is looked up below.
    EXPECT_EQ(r.out, "entries: 2\n");
    EXPECT_NE(r.err.find("ERROR: Файл " + dir.path("missing.pls") + " не найден.\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("ERROR: " + dir.path("cut.pls")), std::string::npos) << r.err;
    // The damaged lexicon also leaves a .dmp file beside it, named after the whole file name with
    // its extension.
    EXPECT_TRUE(std::filesystem::exists(dir.path("cut.pls.dmp")));
    CliResult look = runCli({"pls", "lookup", dir.path("i.index"), "кот", "пёс"});
    EXPECT_EQ(look.out, "кот\tk o t\nпёс\t\\N\n");

    // A list with nothing but a blank line counts as having no lexicons, and the message is the
    // one about the settings.
    writeFileBytes(dir.path("empty.lst"), "\r\n");
    CliResult empty = runCli({"pls", "index", "--list", dir.path("empty.lst")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "Укажите в настройках папки со словарями и порядок обработки словарей.\n");

    writeFileBytes(dir.path("broken.index"), "not zlib");
    CliResult damaged = runCli({"pls", "lookup", dir.path("broken.index"), "x"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("повреждён"), std::string::npos) << damaged.err;

    // Usage errors: no lexicon at all, a list together with a direct path, and a lookup without a
    // word.
    EXPECT_EQ(runCli({"pls", "index"}).exitCode, 2);
    EXPECT_EQ(runCli({"pls", "index", "--list", dir.path("empty.lst"), dir.path("a.pls")}).exitCode, 2);
    EXPECT_EQ(runCli({"pls", "lookup", dir.path("i.index")}).exitCode, 2);
}

// A run in which no lexicon could be read leaves the index file as it was.
TEST(CliPls, IndexThatReadsNothingKeepsTheOldFile) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"), lexicon(lexeme("замок", "z a m o k")));
    writeFileBytes(dir.path("junk.pls"), "not xml");
    const std::string index = dir.path("i.index");
    ASSERT_EQ(runCli({"pls", "index", dir.path("a.pls"), "-o", index}).exitCode, 0);
    // A good index is made first and its bytes kept, so that the failed runs below have something
    // to destroy.
    const std::string good = readFileBytes(index);
    writeFileBytes(dir.path("missing.lst"), dir.path("missing.pls") + "\r\n");
    // Nothing can be read in either run: the first names a missing file and one that is not XML,
    // the second reaches a missing file through a list.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"pls", "index", dir.path("missing.pls"), dir.path("junk.pls"), "-o", index},
             {"pls", "index", "--list", dir.path("missing.lst"), "-o", index}}) {
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << args[2];
        EXPECT_NE(r.err.find("Ни один словарь не прочитан: файл индекса " + index + " не записан.\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(readFileBytes(index), good) << args[2];
    }
    CliResult look = runCli({"pls", "lookup", index, "замок"});
    EXPECT_EQ(look.out, "замок\tz a m o k\n");
}

TEST(CliPhonemes, SubstitutedTextFromAnIndexOrAList) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"), lexicon(lexeme("замок", "z a m o k") + lexeme("кто", "k t o")));
    writeFileBytes(dir.path("a.lst"), dir.path("a.pls") + "\r\n");
    writeFileBytes(dir.path("doc.txt"), "Старый замок...\nкто-то пришёл .\n");
    // The spaces between phonemes become underscores. The three dots become one dot and a 300 ms
    // pause, and the LF becomes CRLF. In кто-то only the part before the hyphen is in the lexicon,
    // so -то stays as text. The lone dot at the end of the document is dropped with its line end,
    // but the space before it remains.
    const std::string expected = "Старый <phoneme_ph=\"z_a_m_o_k\"/>. <silence msec=\"300\"/>\r\n"
                                 "<phoneme_ph=\"k_t_o\"/>-то пришёл ";
    CliResult fromList = runCli({"phonemes", dir.path("doc.txt"), "--list", dir.path("a.lst")});
    ASSERT_EQ(fromList.exitCode, 0) << fromList.err;
    EXPECT_EQ(fromList.out, expected);
    ASSERT_EQ(runCli({"pls", "index", dir.path("a.pls"), "-o", dir.path("i.index")}).exitCode, 0);
    CliResult fromIndex = runCli({"phonemes", dir.path("doc.txt"), "--index", dir.path("i.index")});
    EXPECT_EQ(fromIndex.out, expected);
    // With neither an index nor a list there is nothing to substitute from, which is a usage
    // error.
    EXPECT_EQ(runCli({"phonemes", dir.path("doc.txt")}).exitCode, 2);
}

TEST(CliSplit, PartsOrTheWholeFile) {
    CliTempDir dir;
    std::string text;
    // Each line takes 45 to 47 bytes in UTF-8, as Cyrillic letters need two, so the book is about
    // 14 KB before the pauses are added.
    for (int i = 0; i < 300; ++i)
        text += "Строка номер " + std::to_string(i) + " с текстом.\n";
    writeFileBytes(dir.path("book.txt"), text);
    CliResult parts = runCli({"split", dir.path("book.txt"), "--size", "5", "-o", dir.path("out.txt")});
    ASSERT_EQ(parts.exitCode, 0) << parts.err;
    std::string names;
    for (int i = 1; i <= 4; ++i) {
        // The part number goes before the extension, in three digits from 001. The program prints
        // the paths in the same order, one per line.
        names += dir.path("out_00" + std::to_string(i) + ".txt") + "\n";
        EXPECT_TRUE(std::filesystem::exists(dir.path("out_00" + std::to_string(i) + ".txt")));
    }
    EXPECT_EQ(parts.out, names); // about 20 KB with the sentence pauses
    // The second part is looked at because a byte order mark written only at the start of the
    // output would be in the first one alone.
    EXPECT_EQ(readFileBytes(dir.path("out_002.txt")).substr(0, 3), "\xEF\xBB\xBF");

    CliResult whole = runCli({"split", dir.path("book.txt"), "--whole", "-o", dir.path("w.txt")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    // The undivided file is numbered 000, so it cannot take the name of a first part.
    EXPECT_EQ(whole.out, dir.path("w_000.txt") + "\n");
    const std::string saved = readFileBytes(dir.path("w_000.txt"));
    // The match must be at position 0, so unlike the parts this file begins with the text itself
    // and has no byte order mark. A line's end brings a 100 ms pause and CRLF.
    EXPECT_EQ(saved.rfind("Строка номер 0 с текстом. <silence msec=\"100\"/>\r\n", 0), 0u);
    const std::string tail = "Строка номер 299 с текстом.\r\n\r\n<silence msec=\"300\"/>\r\n";
    EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail); // the last line without S

    // Size 5 is accepted above and 4 is refused. That and a missing -o are usage errors with code
    // 2, while an input file that does not exist gives 1.
    EXPECT_EQ(runCli({"split", dir.path("book.txt"), "--size", "4", "-o", dir.path("x")}).exitCode, 2);
    EXPECT_EQ(runCli({"split", dir.path("book.txt")}).exitCode, 2);
    EXPECT_EQ(runCli({"split", dir.path("nothere.txt"), "-o", dir.path("x")}).exitCode, 1);
}
