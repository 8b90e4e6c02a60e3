// akcentum-cli contents, chapters and clean run as a process.
#include "cli_runner.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace akc::test;

namespace {
// Runs contents, chapters and clean as child processes on small books and compares their output,
// mostly as whole strings. contents prints a table of headings and can also write one file per
// table row, each starting with BOM. clean prints the changed document on stdout and its remarks
// on stderr, so the two streams are checked apart. The last test works on a large shared book and
// is skipped where that book is absent.
const std::string BOM = "\xEF\xBB\xBF";
}

TEST(CliContents, TableAndParts) {
    CliTempDir dir;
    writeFileBytes(dir.path("book.txt"), "Повесть\r\nГлава 1. Начало\r\nтекст\r\nXII\r\nещё\r\n");
    CliResult r = runCli({"contents", dir.path("book.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0\tПовесть\n1\tГлава 1\n3\tXII\n");

    // Each table row becomes a part, numbered from 001 before the extension, and the part names
    // are printed after the table.
    r = runCli({"contents", dir.path("book.txt"), "--split", dir.path("out.txt"), "--pause", "700"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0\tПовесть\n1\tГлава 1\n3\tXII\n" + dir.path("out_001.txt") + "\n" +
                         dir.path("out_002.txt") + "\n" + dir.path("out_003.txt") + "\n");
    const std::string p = "<silence msec=\"700\"/>\r\n";
    EXPECT_EQ(readFileBytes(dir.path("out_001.txt")), BOM + "Повесть\r\n" + p);
    // The table shortens the heading to "Глава 1", but the part keeps the whole line. The pause
    // goes on a line of its own straight after the heading.
    EXPECT_EQ(readFileBytes(dir.path("out_002.txt")), BOM + "Глава 1. Начало\r\n" + p + "текст\r\n");
    EXPECT_EQ(readFileBytes(dir.path("out_003.txt")), BOM + "XII\r\n" + p + "ещё\r\n");
}

TEST(CliContents, BadCallsAndUnwritableParts) {
    CliTempDir dir;
    writeFileBytes(dir.path("book.txt"), "Начало\r\nГлава 1\r\nа\r\n");
    EXPECT_EQ(runCli({"contents"}).exitCode, 2);
    EXPECT_EQ(runCli({"contents", dir.path("book.txt"), "--pause", "700"}).exitCode, 2); // no --split
    // A pause of 300 is refused as a usage error, while the 700 used above is accepted.
    EXPECT_EQ(
        runCli({"contents", dir.path("book.txt"), "--split", dir.path("o.txt"), "--pause", "300"}).exitCode,
        2);
    CliResult missing = runCli({"contents", dir.path("none.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Файл " + dir.path("none.txt") + " не найден.\n");

    // A directory under the second part's name makes writing that part fail while the first can
    // still be written.
    std::filesystem::create_directory(dir.path("o_002.txt"));
    CliResult r = runCli({"contents", dir.path("book.txt"), "--split", dir.path("o.txt")});
    EXPECT_EQ(r.exitCode, 1);
    // The table and the first part's name are still printed: a failure does not take back what was
    // done before it.
    EXPECT_EQ(r.out, "0\tНачало\n1\tГлава 1\n" + dir.path("o_001.txt") + "\n");
    EXPECT_NE(r.err.find(dir.path("o_002.txt")), std::string::npos) << r.err;
}

TEST(CliChapters, TextAndFb2) {
    CliTempDir dir;
    writeFileBytes(dir.path("Повесть.txt"), "Автор\r\nГлава 1. Начало\r\nтекст\r\nXII\r\nещё\r\n");
    CliResult r = runCli({"chapters", dir.path("Повесть.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "название\tПовесть\n0\tГлава 1\n3\tXII\n");

    writeFileBytes(
        dir.path("b.fb2"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook xmlns:l=\"x\">\n<description>\n"
        "<title-info>\n<author><first-name>Лев</first-name><last-name>Толстой</last-name></author>\n"
        "<book-title>Война и мир</book-title>\n<coverpage><image l:href=\"#c\"/></coverpage>\n"
        "</title-info>\n</description>\n<body>\n<section>\n<title>\n<p>Глава\tпервая</p>\n</title>\n"
        "<p>Текст.</p>\n</section>\n</body>\n"
        "<binary id=\"c\" content-type=\"image/png\">iVBORw0KGgoAAAANSUhEUi1waWN0dXJl</binary>\n"
        "</FictionBook>\n");
    r = runCli({"chapters", dir.path("b.fb2")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The 32 base64 characters of the cover decode to 24 bytes, the last column of its row. The
    // tab inside the chapter title comes out as a space, which keeps the row at two columns.
    EXPECT_EQ(r.out, "автор\tЛев Толстой\nназвание\tВойна и мир\nобложка\timage/png\t24\n0\tГлава первая\n");

    EXPECT_EQ(runCli({"chapters"}).exitCode, 2);
    EXPECT_EQ(runCli({"chapters", dir.path("none.txt")}).exitCode, 1);
    EXPECT_NE(runCli({"chapters", "--help"}).out.find("chapters ФАЙЛ"), std::string::npos);
}

TEST(CliClean, EveryCleanUp) {
    CliTempDir dir;
    // One document holds something for each clean-up: an indented line, a word split by a hyphen,
    // a Latin C at the start of "Cлово", a spaced-out word, a note reference, two names and a
    // notes section. The Latin C looks the same as the Cyrillic one, so take care when retyping
    // these strings.
    writeFileBytes(dir.path("doc.txt"),
                   "Первый абзац.\r\n Второй пере-\r\nнос.\r\nCлово р а з р я д к а тут[1]\r\n"
                   "Вчера в Москве был Hello.\r\nПримечания\r\n1\r\nЗаметка.\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The end shared by most results. The document's final \r\n is not in the output.
    const std::string tail = "\r\nПримечания\r\n1\r\nЗаметка.";
    // In the paragraphs result an empty line follows only lines ending in a full stop, so "тут[1]"
    // and "Вчера" stay on adjoining lines. In the latin result "Hello" becomes "Неllо": H, e and o
    // have Cyrillic twins, l has none.
    const Case cases[] = {
        {{"paragraphs"},
         "Первый абзац.\r\n\r\n Второй перенос.\r\n\r\nCлово р а з р я д к а тут[1]\r\nВчера в Москве был "
         "Hello.\r\n\r\n"
         "Примечания\r\n1\r\nЗаметка."},
        {{"nowrap"},
         "Первый абзац.\r\n Второй перенос.\r\nCлово р а з р я д к а тут[1]\r\nВчера в Москве был Hello." +
             tail},
        {{"pauses", "--pause", "650"},
         "Первый абзац.\r\n<silence msec=\"650\"/>\r\n Второй пере-\r\nнос.\r\nCлово р а з р я д к а "
         "тут[1]\r\n"
         "Вчера в Москве был Hello." +
             tail},
        {{"latin"},
         "Первый абзац.\r\n Второй пере-\r\nнос.\r\nСлово р а з р я д к а тут[1]\r\nВчера в Москве был "
         "Неllо." +
             tail},
        {{"spaced"},
         "Первый абзац.\r\n Второй пере-\r\nнос.\r\nCлово разрядка тут[1]\r\nВчера в Москве был Hello." +
             tail},
        {{"notes", "--style", "3"},
         "Первый абзац.\r\n Второй пере-\r\nнос.\r\nCлово р а з р я д к а тут [Заметка.]\r\nВчера в Москве "
         "был Hello." +
             tail},
        {{"notes"},
         "Первый абзац.\r\n Второй пере-\r\nнос.\r\nCлово р а з р я д к а тут [примечание: Заметка. - конец "
         "примечания]\r\nВчера в Москве был Hello." +
             tail},
        {{"names"}, "Hello\nМоскве\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"clean", c.args[0], dir.path("doc.txt")};
        // The file goes between the kind and its options: {"notes", "--style", "3"} runs as clean
        // notes doc.txt --style 3.
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    // The list goes to stdout and the count to stderr. Hello is listed before Москве although it
    // comes later in the text, so the list does not follow text order.
    EXPECT_EQ(runCli({"clean", "names", dir.path("doc.txt")}).err, "Всего : 2\n");
}

TEST(CliClean, ParagraphsSeeTheDocumentsEmptyLastLine) {
    // The book ends with a blank line, so it opens with an empty last line: the empty
    // line goes before the last paragraph, as before the others.
    CliTempDir dir;
    writeFileBytes(dir.path("doc.txt"), "Первый абзац.\nВторой абзац.\nТретий абзац.\n\n");
    CliResult r = runCli({"clean", "paragraphs", dir.path("doc.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The \n line ends of the file come out as \r\n, and the blank end of the book is not printed.
    EXPECT_EQ(r.out, "Первый абзац.\r\n\r\nВторой абзац.\r\n\r\nТретий абзац.");
}

TEST(CliClean, NothingToDoKeepsTheTextAndSaysSo) {
    CliTempDir dir;
    writeFileBytes(dir.path("plain.txt"), "Просто текст.");
    struct Case {
        const char* kind;
        const char* message;
    };
    const Case cases[] = {
        {"latin", "Cлова не найдены.\n"},
        {"spaced", "Cлова в разрядку не найдены.\n"},
        {"notes", "Примечания в тексте не найдены.\n"},
    };
    for (const auto& c : cases) {
        CliResult r = runCli({"clean", c.kind, dir.path("plain.txt")});
        // Finding nothing is a success: the text passes through unchanged and only stderr tells of
        // it.
        EXPECT_EQ(r.exitCode, 0) << c.kind;
        EXPECT_EQ(r.out, "Просто текст.") << c.kind;
        EXPECT_EQ(r.err, c.message) << c.kind;
    }
    // Here the notes section exists but nothing in the text refers to it, which has a message of
    // its own, different from the one for no notes at all.
    writeFileBytes(dir.path("norefs.txt"), "Текст\r\nПримечания\r\n1\r\nx");
    EXPECT_EQ(runCli({"clean", "notes", dir.path("norefs.txt")}).err,
              "Ссылки на примечания в тексте не найдены.\n");
    // "Просто" has a capital only because it opens the sentence, so it is not counted as a name.
    CliResult names = runCli({"clean", "names", dir.path("plain.txt")});
    EXPECT_EQ(names.out, "");
    EXPECT_EQ(names.err, "Всего : 0\n");

    // These are a missing kind, a missing file, an unknown kind, options given to a kind that does
    // not take them, and values out of range: pause 1300 and style 4, where 650 and 3 pass above.
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"clean"},
                                               {"clean", "latin"},
                                               {"clean", "tidy", dir.path("plain.txt")},
                                               {"clean", "latin", dir.path("plain.txt"), "--pause", "100"},
                                               {"clean", "pauses", dir.path("plain.txt"), "--pause", "1300"},
                                               {"clean", "notes", dir.path("plain.txt"), "--style", "4"},
                                               {"clean", "names", dir.path("plain.txt"), "--style", "1"}})
        EXPECT_EQ(runCli(bad).exitCode, 2) << bad.size();
    // The call itself is well formed, so the missing file gives 1 and not 2.
    EXPECT_EQ(runCli({"clean", "nowrap", dir.path("none.txt")}).exitCode, 1);
}

TEST(CliClean, CorpusBookLatinAndNames) {
    const std::string book =
        std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    if (!std::filesystem::exists(book))
        GTEST_SKIP() << "no corpus";
    // The byte-order mark that `open` writes first is the file's, not a character.
    auto chars = [](std::string_view s) {
        if (s.starts_with("\xEF\xBB\xBF"))
            s.remove_prefix(3);
        std::size_t n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx; counting all other bytes counts
        // characters. "Не" is four bytes, two of them continuation bytes, so it adds 2.
        for (unsigned char b : s)
            n += (b & 0xC0) != 0x80;
        return n;
    };
    // open gives the text before the clean-up, the base for the comparisons with latin below.
    CliResult open = runCli({"open", book});
    CliResult latin = runCli({"clean", "latin", book});
    ASSERT_EQ(latin.exitCode, 0) << latin.err;
    // Look-alikes change letters, never their number; French words keep the letters
    // that have no twin.
    EXPECT_EQ(chars(latin.out), chars(open.out));
    // Shows that the phrase is in the book; without this its absence from the cleaned text would
    // prove nothing.
    EXPECT_NE(open.out.find("Eh bien"), std::string::npos);
    EXPECT_EQ(latin.out.find("Eh bien"), std::string::npos);
    // The escapes spell out the Cyrillic letters that look like E, e and n; h, b and i stay Latin.
    EXPECT_NE(latin.out.find("\u0415h bi\u0435\u043F"), std::string::npos);

    CliResult names = runCli({"clean", "names", book});
    ASSERT_EQ(names.exitCode, 0) << names.err;
    // The line breaks on both sides make each name match a whole line. The first line of the list
    // has none before it, so a name that comes first would not be found this way.
    for (const char* name : {"\nКутузов\n", "\nМоскве\n", "\nНаташа\n", "\nПавловна\n"})
        EXPECT_NE(names.out.find(name), std::string::npos) << name;
}
