// akcentum-cli open / info / prepared run as a process.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace akc::test;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(AKC_TEST_DATA_DIR) + "/document/";
const fs::path kCorpus = fs::path(AKC_SHARED_DIR) / "corpus";

} // namespace

TEST(CliOpen, PrintsTheDocumentAsSavedInUtf8) {
    CliResult r = runCli({"open", kData + "marked.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Mark kept, "…" and ",-" normalised, no-break space made a space, no break after the last line.
    EXPECT_EQ(r.out, "\xEF\xBB\xBFПривет...\r\nмир, -да 日");
    EXPECT_EQ(r.err, "");
}

TEST(CliOpen, WritesUtf8OrAnsiLikeSaveAs) {
    CliTempDir dir;
    CliResult utf8 = runCli({"open", kData + "marked.txt", "-o", dir.path("out.txt")});
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
    EXPECT_EQ(utf8.out, "");
    EXPECT_EQ(readFileBytes(dir.path("out.txt")), "\xEF\xBB\xBFПривет...\r\nмир, -да 日");
    CliResult ansi = runCli({"open", "--ansi", kData + "marked.txt", "-o", dir.path("out.txt")});
    ASSERT_EQ(ansi.exitCode, 0) << ansi.err;
    // The mark and the character Windows-1251 lacks are dropped.
    EXPECT_EQ(readFileBytes(dir.path("out.txt")), "\xCF\xF0\xE8\xE2\xE5\xF2...\r\n\xEC\xE8\xF0, -\xE4\xE0 ");
}

TEST(CliOpen, AnsiSaysHowManyCharactersWereDropped) {
    CliTempDir dir;
    const std::string marked = "за\u0301мок 日 до\u0301м";
    const std::string dropped = "Пропущено символов, которых нет в кодировке Windows-1251: 3 "
                                "(знаков ударения: 2, других: 1).\n";
    struct Case {
        std::string text;
        bool ansi;
        std::string saved, err;
    } cases[] = {
        {marked, true, "\xE7\xE0\xEC\xEE\xEA  \xE4\xEE\xEC", dropped},
        {marked, false, marked, ""},
        {"\xEF\xBB\xBFМир", true, "\xCC\xE8\xF0", ""}, // the leading mark is meant to go
    };
    for (const auto& c : cases) {
        const std::string in = dir.path("in.txt");
        writeFileBytes(in, c.text);
        std::vector<std::string> args = {"open", in, "-o", dir.path("out.txt")};
        if (c.ansi)
            args.push_back("--ansi");
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << c.text;
        EXPECT_EQ(r.err, c.err) << c.text;
        EXPECT_EQ(readFileBytes(dir.path("out.txt")), c.saved) << c.text;
    }
}

TEST(CliOpen, InfoAndPrepared) {
    CliResult info = runCli({"info", kData + "marked.txt"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // The byte-order mark is the file's, no character of the text.
    EXPECT_EQ(info.out, "encoding: UTF8\nwords: 4\nchars: 21\n");
    CliResult prepared = runCli({"prepared", kData + "marked.txt"});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
    EXPECT_EQ(prepared.out, "Привет...\r\nмир, -да 日\r\n");

    CliTempDir dir;
    writeFileBytes(dir.path("empty.txt"), "");
    CliResult empty = runCli({"info", dir.path("empty.txt")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "encoding: \nwords: 0\nchars: 0\n");

    CliResult fb2 = runCli({"open", kData + "small.fb2"});
    ASSERT_EQ(fb2.exitCode, 0) << fb2.err;
    EXPECT_EQ(fb2.out, "    Анна Ахматова\r\n\r\n    Стихи\r\n\r\n    Пример.\r\n\r\n\r\n"
                       "    Первый абзац[1].\r\n    Второй абзац.\r\n");
    // Opening a book leaves the encoding item as the program starts with it.
    CliResult fb2info = runCli({"info", kData + "small.fb2"});
    EXPECT_EQ(fb2info.out.substr(0, fb2info.out.find('\n')), "encoding: Неопределена");
}

TEST(CliOpen, Errors) {
    const std::string missing = kData + "нет-такого.txt";
    for (const char* sub : {"open", "info", "prepared"}) {
        CliResult r = runCli({sub, missing});
        EXPECT_EQ(r.exitCode, 1) << sub;
        EXPECT_EQ(r.err, "Файл " + missing + " не найден.\n") << sub;
        EXPECT_EQ(r.out, "") << sub;
    }
    CliTempDir dir;
    writeFileBytes(dir.path("broken.fb2"), "<FictionBook><body>");
    CliResult broken = runCli({"open", dir.path("broken.fb2")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.err, "Ошибка: файл не является fb2-файлом.\n");
    CliResult folder = runCli({"info", dir.path("")});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find("папка"), std::string::npos);

    // A failed -o leaves nothing half-written and says so.
    CliResult noDir = runCli({"open", kData + "marked.txt", "-o", dir.path("нет/out.txt")});
    EXPECT_EQ(noDir.exitCode, 1);
    EXPECT_NE(noDir.err.find("Не удалось сохранить файл"), std::string::npos);
}

// UTF-8 with a bad piece (a letter cut at the end) is read as UTF-8, the piece shown as
// U+FFFD, and stderr says how many there were.
TEST(CliOpen, DamagedUtf8IsReadAsUtf8AndTold) {
    CliTempDir dir;
    const std::string cut = dir.path("cut.txt");
    writeFileBytes(cut, "Привет, мир! Как дела, дру\xD0");
    const std::string told = cut + ": Повреждённых мест в UTF-8: 1 (заменены знаком «\uFFFD»).\n";
    CliResult r = runCli({"open", cut});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Привет, мир! Как дела, дру\uFFFD");
    EXPECT_EQ(r.err, told);
    CliResult info = runCli({"info", cut});
    EXPECT_EQ(info.out, "encoding: utf8\nwords: 5\nchars: 27\n");
    EXPECT_EQ(info.err, told);

    // The first 300,000 bytes of War and Peace, as `head -c` leaves them, cut inside a letter.
    const fs::path war = kCorpus / "txt" / "tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    if (!fs::exists(war))
        GTEST_SKIP() << "no War and Peace in the corpus";
    std::string head = readFileBytes(war.string()).substr(0, 300000);
    while (static_cast<unsigned char>(head.back()) != 0xD0 && static_cast<unsigned char>(head.back()) != 0xD1)
        head.pop_back();
    writeFileBytes(dir.path("head.txt"), head);
    CliResult book = runCli({"open", dir.path("head.txt")});
    ASSERT_EQ(book.exitCode, 0) << book.err;
    EXPECT_EQ(book.err,
              dir.path("head.txt") + ": Повреждённых мест в UTF-8: 1 (заменены знаком «\uFFFD»).\n");
    EXPECT_TRUE(book.out.starts_with("\xEF\xBB\xBFЛ. Н. Толстой\r\nВойна и мир"));
    EXPECT_TRUE(book.out.ends_with("\uFFFD"));
}

TEST(CliOpen, UsageAndHelp) {
    const std::vector<std::vector<std::string>> bad = {
        {"open"},
        {"open", "a.txt", "b.txt"},
        {"open", "a.txt", "-o"},
        {"open", "a.txt", "--ansi"},
        {"open", "--bogus", "a.txt"},
        {"info"},
        {"info", "a.txt", "b.txt"},
        {"prepared"},
        {"prepared", "-x"},
    };
    for (const auto& args : bad) {
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 2) << args.size() << " " << args.back();
        EXPECT_NE(r.err.find("--help"), std::string::npos);
    }
    for (const char* sub : {"open", "info", "prepared"}) {
        CliResult r = runCli({sub, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("Использование: akcentum-cli " + std::string(sub)), std::string::npos);
    }
}

TEST(CliCorpus, EveryBookOpens) {
    if (!fs::is_directory(kCorpus))
        GTEST_SKIP() << "no corpus at " << kCorpus;
    int books = 0;
    for (const char* sub : {"txt", "fb2"}) {
        if (!fs::is_directory(kCorpus / sub))
            continue;
        for (const auto& entry : fs::directory_iterator(kCorpus / sub)) {
            const std::string file = entry.path().string();
            CliResult open = runCli({"open", file});
            EXPECT_EQ(open.exitCode, 0) << file << ": " << open.err;
            EXPECT_FALSE(open.out.empty()) << file;
            CliResult info = runCli({"info", file});
            EXPECT_EQ(info.exitCode, 0) << file << ": " << info.err;
            EXPECT_NE(info.out.find("\nwords: "), std::string::npos) << file;
            ++books;
        }
    }
    if (books == 0)
        GTEST_SKIP() << "corpus folder holds no books";
}

TEST(CliCorpus, OneginCountsEstablishedByHand) {
    const fs::path cp1251 = kCorpus / "txt" / "pushkin-evgeny-onegin.cp1251.crlf.txt";
    const fs::path utf16 = kCorpus / "txt" / "pushkin-evgeny-onegin.utf16le-bom.crlf.txt";
    if (!fs::exists(cp1251) || !fs::exists(utf16))
        GTEST_SKIP() << "no Onegin in the corpus";
    // Worked out once with python3, independently of this code: decode cp1251, no-break
    // space -> space, the five replacements, split at CR LF / CR / LF, empty the blank
    // lines, join with CR LF, count code points and runs outside
    // U+0000..U+0020 , . ; / \ : ' " ` ( ) [ ] { }  -> 26134 words, 181414 characters.
    // Two lines are longer than 1024 characters and get cut once each (+2 characters of
    // CR LF each); the second cut falls after "света," with no space, so the piece ends
    // with the "К" of "Каким" and that word counts twice: 26135 words, 181418 characters.
    CliResult r = runCli({"info", cp1251.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "encoding: Windows\nwords: 26135\nchars: 181418\n");
    // The same text in UTF-16 counts the same: its byte-order mark is no character.
    CliResult u = runCli({"info", utf16.string()});
    ASSERT_EQ(u.exitCode, 0) << u.err;
    EXPECT_EQ(u.out, "encoding: Unicode\nwords: 26135\nchars: 181418\n");
}
