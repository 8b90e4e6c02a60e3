// The progress line of the long commands: on stderr only when it is a terminal, silenced
// by --quiet, and the figures it shows.
#include "cli_runner.h"

#include "cli/terminal_progress.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

using namespace akc::test;

namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string terminal; // what stderr, a pseudo-terminal, received
};

// akcentum-cli with stderr on a pseudo-terminal (and stdout too when asked), stdin on /dev/null.
TerminalRun runOnTerminal(const std::vector<std::string>& args, bool stdoutToo = false) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    const std::string cli = cliPath();
    std::vector<char*> argv{const_cast<char*>(cli.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(stdoutToo ? slave : null, 1);
        dup2(slave, 2);
        close(master);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(slave);
    TerminalRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            run.terminal.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the child has closed its side
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string lexicon(const std::string& lexemes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexicon version=\"1.0\">" + lexemes + "</lexicon>\n";
}

const std::string kHomographs = std::string(AKC_TEST_DATA_DIR) + "/homographs/";

} // namespace

TEST(TerminalProgressLine, Figures) {
    struct Case {
        std::int64_t done, total;
        double seconds;
        std::string unit;
        std::int64_t perRange;
        std::string line;
    };
    const Case cases[] = {
        {5, 0, 9, "зап.", 0, ""},                                       // no range yet
        {50, 200, 0.5, "зап.", 0, "25%"},                               // speed not measured yet
        {0, 200, 30, "зап.", 0, "0%"},                                  // nothing done: no speed
        {50, 200, 2, "зап.", 0, "25%, 25 зап./с, осталось ~ 00:00:06"}, // 150 left at 25/s
        {3, 10, 2, "словарей", 0, "30%, 1.5 словарей/с, осталось ~ 00:00:05"},
        {12, 10, 4, "зап.", 0, "100%, 2.5 зап./с, осталось ~ 00:00:00"}, // a step past the range
        // A range of 4 standing for a million characters: 250,000 done in 10 s.
        {1, 4, 10, "зн.", 1000000, "25%, 25000 зн./с, осталось ~ 00:00:30"},
        {1, 7201, 1, "зап.", 0, "0%, 1.0 зап./с, осталось ~ 02:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(akc::cli::progressFigures(c.done, c.total, c.seconds, c.unit, c.perRange), c.line)
            << c.done << "/" << c.total << " in " << c.seconds << " s";
}

TEST(CliProgress, LineOnATerminalOnlyAndNotWithQuiet) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"),
                   lexicon("<lexeme><grapheme>замок</grapheme><phoneme>z a m o k</phoneme></lexeme>"));
    writeFileBytes(dir.path("b.pls"),
                   lexicon("<lexeme><grapheme>кто</grapheme><phoneme>k t o</phoneme></lexeme>"));
    writeFileBytes(dir.path("doc.txt"), "Старый замок.\nкто-то пришёл.");
    const std::vector<std::vector<std::string>> calls = {
        {"pls", "index", dir.path("a.pls"), dir.path("b.pls")},
        {"phonemes", dir.path("doc.txt"), "--list", dir.path("a.lst")},
        {"replace", kHomographs + "book.txt", "--dict", kHomographs + "small.hmg", "--choose", "замок=2",
         "-o", dir.path("out.txt")},
    };
    writeFileBytes(dir.path("a.lst"), dir.path("a.pls") + "\r\n" + dir.path("b.pls") + "\r\n");
    for (const auto& call : calls) {
        const std::string name = call[0];
        // Not a terminal: the captured stderr stays clean.
        const CliResult piped = runCli(call);
        ASSERT_EQ(piped.exitCode, 0) << name << ": " << piped.err;
        EXPECT_EQ(piped.err.find('\r'), std::string::npos) << name << ": " << piped.err;
        EXPECT_EQ(piped.err.find('%'), std::string::npos) << name << ": " << piped.err;

        // A terminal: one line rewritten in place, reaching the whole, ended once.
        const TerminalRun shown = runOnTerminal(call);
        ASSERT_EQ(shown.exitCode, 0) << name << ": " << shown.terminal;
        EXPECT_EQ(shown.terminal.front(), '\r') << name << ": " << shown.terminal;
        const std::string whole = name == "phonemes" ? "%" : "100%"; // its passes count lines with a word
        EXPECT_NE(shown.terminal.find(whole), std::string::npos) << name << ": " << shown.terminal;
        EXPECT_EQ(shown.terminal.substr(shown.terminal.size() - 2), "\r\n") << name << ": " << shown.terminal;

        auto quiet = call;
        quiet.push_back("--quiet");
        const TerminalRun silenced = runOnTerminal(quiet);
        ASSERT_EQ(silenced.exitCode, 0) << name << ": " << silenced.terminal;
        EXPECT_EQ(silenced.terminal, "") << name;
    }
}

TEST(CliProgress, MessagesGoUnderTheLineNotIntoIt) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"),
                   lexicon("<lexeme><grapheme>замок</grapheme><phoneme>z a m o k</phoneme></lexeme>"));
    const TerminalRun shown = runOnTerminal({"pls", "index", dir.path("missing.pls"), dir.path("a.pls")});
    EXPECT_EQ(shown.exitCode, 1) << shown.terminal;
    // The line is erased, the message takes a line of its own, the line comes back under it.
    const auto at = shown.terminal.find("ERROR: Файл " + dir.path("missing.pls") + " не найден.");
    ASSERT_NE(at, std::string::npos) << shown.terminal;
    EXPECT_EQ(shown.terminal.substr(at - 4, 4), "\r\x1b[K") << shown.terminal;
    const auto end = shown.terminal.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(shown.terminal.find("100%", end), std::string::npos) << shown.terminal;
}

TEST(CliProgress, TheResultOnTheSameTerminalStartsALineOfItsOwn) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.pls"),
                   lexicon("<lexeme><grapheme>замок</grapheme><phoneme>z a m o k</phoneme></lexeme>"));
    writeFileBytes(dir.path("a.lst"), dir.path("a.pls") + "\r\n");
    writeFileBytes(dir.path("doc.txt"), "Старый замок.");
    const TerminalRun shown =
        runOnTerminal({"phonemes", dir.path("doc.txt"), "--list", dir.path("a.lst")}, true);
    ASSERT_EQ(shown.exitCode, 0) << shown.terminal;
    const auto at = shown.terminal.find("Старый <phoneme");
    ASSERT_NE(at, std::string::npos) << shown.terminal;
    ASSERT_GT(at, 0U);
    EXPECT_EQ(shown.terminal[at - 1], '\n') << shown.terminal;
}
