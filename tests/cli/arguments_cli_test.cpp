// The arguments every subcommand shares: "--" ends the options, so a file or a word
// that begins with "-" can be given.
#include "cli_runner.h"

#include <gtest/gtest.h>

using namespace akc::test;

TEST(CliArguments, DoubleDashEndsTheOptionsOfEverySubcommand) {
    CliTempDir dir;
    const std::string doc = dir.path("-книга.txt");
    writeFileBytes(doc, "Текст книги.\n");
    writeFileBytes(dir.path("-словарь.pls"),
                   "<?xml version=\"1.0\"?><lexicon><lexeme><grapheme>-ing</grapheme>"
                   "<phoneme>I N</phoneme></lexeme></lexicon>");
    const std::string index = dir.path("i.index");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"open", "--", doc}, "Текст книги."},
        {{"open", "-o", dir.path("out.txt"), "--", doc}, ""},
        {{"info", "--", doc}, "encoding: utf8\nwords: 2\nchars: 12\n"},
        {{"prepared", "--", doc}, "Текст книги.\r\n"},
        {{"clean", "--", "paragraphs", doc}, "Текст книги."},
        {{"pls", "index", "-o", index, "--", dir.path("-словарь.pls")}, "entries: 1\n"},
        // After the index every argument is a word, "--" first ends the options.
        {{"pls", "lookup", index, "-ing"}, "-ing\tI N\n"},
        {{"pls", "lookup", index, "--", "-ing", "--", "--help"}, "-ing\tI N\n--\t\\N\n--help\t\\N\n"},
        {{"pls", "lookup", "--", index, "-ing"}, "-ing\tI N\n"},
    };
    for (const auto& c : cases) {
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    }
    EXPECT_EQ(readFileBytes(dir.path("out.txt")), "Текст книги.");

    // Before "--" an unknown option is still refused, after it nothing is an option.
    EXPECT_EQ(runCli({"open", "-книга.txt"}).exitCode, 2);
    CliResult extra = runCli({"open", "--", doc, "--ansi"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_NE(extra.err.find("лишний аргумент --ansi"), std::string::npos) << extra.err;
}
