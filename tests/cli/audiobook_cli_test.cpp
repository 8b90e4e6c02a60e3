// akcentum-cli record as an audiobook maker: the format by the extension, chapters, tags,
// and Ctrl-C / SIGTERM leaving no half-written file.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace akc::test;
namespace fs = std::filesystem;

namespace {

std::string book(int sentences) {
    std::string text;
    for (int i = 0; i < sentences; ++i)
        text += "Старый замок стоял на горе. ";
    return text + "\r\n " + text;
}

// Runs the CLI, sends it the signal once its ".part" file exists, returns its exit code.
int recordAndSignal(const std::vector<std::string>& args, const std::string& part, int signal) {
    std::vector<std::string> argv{cliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(part) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether a speech helper of this build still runs (orphaned helpers get a new parent,
// so they are found by their program); waits a little for helpers finishing a line.
// The programs this test process starts inherit a mark of it, so helpers of other tests
// running at the same time are not counted.
const std::string kRunMark = "AKC_TEST_RUN=" + std::to_string(getpid());
const bool kMarked = setenv("AKC_TEST_RUN", std::to_string(getpid()).c_str(), 1) == 0;

bool startedByThisTest(const fs::path& proc) {
    const std::string env = readFileBytes((proc / "environ").string());
    std::size_t start = 0;
    while (start < env.size()) {
        std::size_t end = env.find('\0', start);
        if (end == std::string::npos)
            end = env.size();
        if (std::string_view(env).substr(start, end - start) == kRunMark)
            return true;
        start = end + 1;
    }
    return false;
}

bool speechHelpersLeft() {
    EXPECT_TRUE(kMarked);
    const fs::path helper = fs::path(cliPath()).parent_path() / "akcentum-speech-worker";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        bool found = false;
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::error_code ec;
            const fs::path exe = fs::read_symlink(e.path() / "exe", ec);
            found = found || (!ec && exe == helper && startedByThisTest(e.path()));
        }
        if (!found || std::chrono::steady_clock::now() >= deadline)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

// --jobs: the same file whatever the number of helpers above one; a count that is no
// count is refused, one above the most is taken as the most.
TEST(CliAudiobook, JobsMakeTheSameFileAndABadCountIsRefused) {
    CliTempDir dir;
    writeFileBytes(dir.path("kniga.txt"), book(6));
    for (const char* jobs : {"2", "3", "500"}) {
        const CliResult r = runCli({"record", dir.path("kniga.txt"), "-o",
                                    dir.path(std::string("j") + jobs + ".wav"), "--jobs", jobs, "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << jobs << ": " << r.err;
        EXPECT_EQ(r.err, ""); // not a terminal: no progress line
    }
    const std::string two = readFileBytes(dir.path("j2.wav"));
    EXPECT_GT(two.size(), 44u);
    EXPECT_TRUE(readFileBytes(dir.path("j3.wav")) == two);
    EXPECT_TRUE(readFileBytes(dir.path("j500.wav")) == two);
    for (const char* bad : {"0", "-2", "два"}) {
        const CliResult r =
            runCli({"record", dir.path("kniga.txt"), "-o", dir.path("bad.wav"), "--jobs", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find("--jobs: число"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path("bad.wav")));
    EXPECT_FALSE(speechHelpersLeft());
}

TEST(CliAudiobook, TheExtensionChoosesTheFormatAndChaptersNameTheParts) {
    CliTempDir dir;
    writeFileBytes(dir.path("kniga.txt"), book(3));
    CliResult m4b = runCli({"record", dir.path("kniga.txt"), "-o", dir.path("kniga.m4b"), "--title",
                            "Замок на горе", "--author", "Иван Петров", "--kbps", "48"});
    ASSERT_EQ(m4b.exitCode, 0) << m4b.err;
    EXPECT_EQ(m4b.out, dir.path("kniga.m4b") + "\n");
    const std::string bytes = readFileBytes(dir.path("kniga.m4b"));
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_NE(bytes.find("Замок на горе"), std::string::npos);
    EXPECT_NE(bytes.find("Иван Петров"), std::string::npos);

    // Without a chapter finder the text is one chapter, titled by its file.
    CliResult mp3 = runCli({"record", dir.path("kniga.txt"), "-o", dir.path("parts.mp3"), "--chapters"});
    ASSERT_EQ(mp3.exitCode, 0) << mp3.err;
    EXPECT_EQ(mp3.out, dir.path("001 kniga.mp3") + "\n");
    const std::string tagged = readFileBytes(dir.path("001 kniga.mp3"));
    EXPECT_EQ(tagged.substr(0, 4), std::string("ID3\x04", 4));
    EXPECT_NE(tagged.find("Audiobook"), std::string::npos);

    // The settings' MP3 switch is not needed for an .mp3 output; --mp3 with .wav still works.
    CliResult legacy = runCli({"record", dir.path("kniga.txt"), "-o", dir.path("old.wav"), "--mp3"});
    ASSERT_EQ(legacy.exitCode, 0) << legacy.err;
    EXPECT_EQ(legacy.out, dir.path("old.mp3") + "\n");
    EXPECT_FALSE(fs::exists(dir.path("old.wav")));
    for (const auto& e : fs::directory_iterator(dir.path("")))
        EXPECT_NE(e.path().extension(), ".part") << e.path();
}

// Parts of an earlier recording under the same name are never mixed with new ones:
// refused, or replaced all with --force; other files stay.
TEST(CliAudiobook, EarlierPartsOfTheNameAreRefusedOrReplacedWithForce) {
    CliTempDir dir;
    writeFileBytes(dir.path("kniga.txt"), book(3));
    for (const char* name : {"on_002.wav", "on_014.mp3", "on_final.wav", "other_001.wav"})
        writeFileBytes(dir.path(name), "old");
    const std::vector<std::string> call{"record", dir.path("kniga.txt"), "-o", dir.path("on.wav"), "--split",
                                        "5"};
    CliResult refused = runCli(call);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("прежней записи (2)"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir.path("on_001.wav")));
    EXPECT_TRUE(fs::exists(dir.path("on_002.wav")));

    std::vector<std::string> forced = call;
    forced.push_back("--force");
    CliResult replaced = runCli(forced);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, dir.path("on_001.wav") + "\n");
    EXPECT_FALSE(fs::exists(dir.path("on_002.wav")));
    EXPECT_FALSE(fs::exists(dir.path("on_014.mp3")));
    EXPECT_TRUE(fs::exists(dir.path("on_final.wav")));
    EXPECT_TRUE(fs::exists(dir.path("other_001.wav")));

    // By chapters: the chapter files of the folder, whatever book made them.
    writeFileBytes(dir.path("007 Другая книга.mp3"), "old");
    CliResult chapters = runCli({"record", dir.path("kniga.txt"), "-o", dir.path("parts.mp3"), "--chapters"});
    EXPECT_EQ(chapters.exitCode, 1);
    EXPECT_NE(chapters.err.find("007 Другая книга.mp3"), std::string::npos) << chapters.err;
    EXPECT_FALSE(fs::exists(dir.path("001 kniga.mp3")));
}

TEST(CliAudiobook, BadCombinations) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.txt"), "Да.");
    const std::vector<std::vector<std::string>> calls = {
        {"-o", dir.path("a.m4b"), "--split", "10"},
        {"-o", dir.path("a.m4b"), "--kbps", "200"},
        {"-o", dir.path("a.wav"), "--kbps", "64"},
        {"-o", dir.path("a.m4b"), "--mp3"},
    };
    for (const auto& call : calls) {
        std::vector<std::string> args{"record", dir.path("a.txt")};
        args.insert(args.end(), call.begin(), call.end());
        CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 2) << call[1] << " " << call[2] << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path("a.m4b")));
}

TEST(CliAudiobook, CtrlCOrSigtermDropTheFileBeingWrittenAndKeepTheEarlierOne) {
    CliTempDir dir;
    writeFileBytes(dir.path("long.txt"), book(400));
    const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& [signal, code] : signals) {
        for (const char* name : {"long.m4b", "long.mp3"}) {
            SCOPED_TRACE(std::string(name) + " signal " + std::to_string(signal));
            const std::string out = dir.path(name);
            writeFileBytes(out, "the earlier book");
            EXPECT_EQ(recordAndSignal({"record", dir.path("long.txt"), "-o", out, "--jobs", "2"},
                                      out + ".part", signal),
                      code);
            EXPECT_FALSE(speechHelpersLeft());
            EXPECT_EQ(readFileBytes(out), "the earlier book");
            EXPECT_FALSE(fs::exists(out + ".part"));
        }
    }
}
