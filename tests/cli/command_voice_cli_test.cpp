// akcentum-cli with command voices: a program made by the test stands in for RHVoice or
// Piper, espeak-ng's own program is a real one.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace akc::test;
namespace fs = std::filesystem;

namespace {

// A silent WAV of 0.1 s at 16 kHz.
std::string replyWav() {
    // 0.1 s * 16000 samples * 2 bytes = 3200 bytes of zero samples.
    std::string pcm(3200, '\0');
    std::string h = "RIFF";
    // Writes the low n bytes of v, lowest first, as WAV fields need: 16000 is 0x3E80, so le(16000,
    // 4) gives 80 3E 00 00.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The RIFF size counts what follows its own field: 36 header bytes plus 3200 of data. The
    // format is PCM, one channel, 16000 Hz, 16000 * 2 = 32000 bytes per second, 2 bytes per frame,
    // 16 bits. The header is 44 bytes in all, which the size checks below rely on.
    h += le(36 + 3200, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(16000, 4) + le(32000, 4) +
         le(2, 2) + le(16, 2) + "data" + le(3200, 4);
    return h + pcm;
}

// Makes an executable shell script in the test's folder and returns its path. The body finds its
// files through $D, the folder itself, so it does not depend on the working directory. The owner's
// execute permission is needed because the file is started as a program.
std::string script(const CliTempDir& dir, const std::string& name, const std::string& body) {
    const std::string p = dir.path(name);
    writeFileBytes(p, "#!/bin/sh\nD='" + dir.path("") + "'\n" + body + "\n");
    fs::permissions(p, fs::perms::owner_all);
    return p;
}

bool haveEspeakProgram() {
    // The shell's own lookup decides: command -v exits with 0 only when the name is found.
    return std::system("command -v espeak-ng > /dev/null 2>&1") == 0;
}

} // namespace

TEST(CliCommandVoice, SayWritesTheStressInTheStyleAsked) {
    CliTempDir dir;
    writeFileBytes(dir.path("reply.wav"), replyWav());
    // {text} and {wav} reach the script as $1 and $2. It appends the text to the log, so the log
    // shows the runs in order, and answers with the same ready WAV whatever the text is.
    const std::string prog = script(dir, "tts", "cat \"$1\" >> \"$D/log\"; cp \"$D/reply.wav\" \"$2\"");
    CliResult r =
        runCli({"say", "-", "--command", prog + " {text} {wav}", "--stress", "plus", "-o", dir.path("a.wav")},
               "Старый за́мок.");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A first short run ("а") finds the rate of the program's WAV files.
    EXPECT_EQ(readFileBytes(dir.path("log")), "а\nСтарый з+амок.\n");
    // One header and one reply: the audio of the short first run is not part of the result.
    EXPECT_EQ(readFileBytes(dir.path("a.wav")).size(), 44u + 3200u);
    // An unknown stress style, and a stress style without a command, are usage errors with code 2.
    // An unclosed quote inside the command text gives code 1 instead.
    EXPECT_EQ(
        runCli({"say", "-", "--command", prog, "--stress", "x", "-o", dir.path("b.wav")}, "Да").exitCode, 2);
    EXPECT_EQ(runCli({"say", "-", "--stress", "plus", "-o", dir.path("b.wav")}, "Да").exitCode, 2);
    EXPECT_EQ(runCli({"say", "-", "--command", "x 'open", "-o", dir.path("b.wav")}, "Да").exitCode, 1);
}

TEST(CliCommandVoice, VoicesOfTheSettingsAreListedAndSpeak) {
    CliTempDir dir;
    writeFileBytes(dir.path("reply.wav"), replyWav());
    // This command has no placeholders, so the script takes the text from stdin and returns the
    // WAV on stdout.
    const std::string prog = script(dir, "tts", "cat >> \"$D/log\"; cat \"$D/reply.wav\"");
    // Settings with a single command voice. The keys are numbered from 1 up to Count, and the
    // stress style comes from here instead of from an option.
    writeFileBytes(dir.path("s.xml"), "<akcentum><form name=\"CommandVoices\">"
                                      "<entry key=\"Count\">1</entry>"
                                      "<entry key=\"Voice1.Name\">Фальшивый голос</entry>"
                                      "<entry key=\"Voice1.Command\">" +
                                          prog +
                                          "</entry>"
                                          "<entry key=\"Voice1.Stress\">none</entry>"
                                          "</form></akcentum>");
    CliResult v = runCli({"voices", "--settings", dir.path("s.xml")});
    ASSERT_EQ(v.exitCode, 0) << v.err;
    // A row holds the voice's name, a tab, and a description with the program's path. The leading
    // newline in the pattern proves that the row starts a line.
    EXPECT_NE(v.out.find("\nФальшивый голос\tФальшивый голос (программа: " + prog + ")\n"), std::string::npos)
        << v.out;
    writeFileBytes(dir.path("book.txt"), "Первая строка за́мок.\r\nВторая.\r\n");
    CliResult r = runCli({"record", dir.path("book.txt"), "--settings", dir.path("s.xml"), "--voice",
                          "Фальшивый голос", "-o", dir.path("book.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The style "none" drops the accent, so за́мок arrives as замок, and the CRLF ends of the book
    // arrive as plain LF. The "а" is again the short run that finds the rate.
    EXPECT_EQ(readFileBytes(dir.path("log")), "а\nПервая строка замок.\nВторая.\n");
    EXPECT_EQ(r.out, dir.path("book.wav") + "\n");
}

TEST(CliCommandVoice, AFailingProgramIsNamedWithItsLastWords) {
    CliTempDir dir;
    // The script leaves a message on stderr and exits with 4 without writing a WAV, so both the
    // code and the words can be looked for in the CLI's own error.
    const std::string prog = script(dir, "tts", "echo 'голос не загружен' >&2; exit 4");
    CliResult r = runCli({"say", "-", "--command", prog + " {wav}", "-o", dir.path("a.wav")}, "Да.");
    EXPECT_EQ(r.exitCode, 1);
    // The voice has no name in any settings here, so the message calls it by the script's file
    // name, tts.
    EXPECT_NE(r.err.find("Голос «tts»: программа завершилась с кодом 4: «голос не загружен»."),
              std::string::npos)
        << r.err;
    // The failure must leave no output file behind; the same is checked for record below.
    EXPECT_FALSE(fs::exists(dir.path("a.wav")));
    writeFileBytes(dir.path("book.txt"), "Текст.\r\n");
    CliResult rec =
        runCli({"record", dir.path("book.txt"), "--command", prog + " {wav}", "-o", dir.path("b.wav")});
    EXPECT_EQ(rec.exitCode, 1);
    EXPECT_NE(rec.err.find("«голос не загружен»"), std::string::npos) << rec.err;
    EXPECT_FALSE(fs::exists(dir.path("b.wav")));
}

TEST(CliCommandVoice, EspeakNgsOwnProgramPerPieceAndLongRunning) {
    if (!haveEspeakProgram())
        GTEST_SKIP() << "the espeak-ng program is not installed (scripts/setup installs it)";
    CliTempDir dir;
    writeFileBytes(dir.path("book.txt"), "Старый за́мок стоит на горе.\r\nВетер дует.\r\n");
    // The first command names {text} and {wav} files. The second has neither: with --stdin-pcm it
    // reads its stdin and returns raw samples at the given rate of 22050.
    CliResult a =
        runCli({"record", dir.path("book.txt"), "--command", "espeak-ng -v ru -s {wpm} -z -w {wav} -f {text}",
                "--stress", "espeak", "-o", dir.path("a.wav")});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    CliResult b = runCli({"record", dir.path("book.txt"), "--command", "espeak-ng -v ru -s {wpm} -z --stdout",
                          "--stdin-pcm", "22050", "--stress", "espeak", "-o", dir.path("b.wav")});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const auto sa = readFileBytes(dir.path("a.wav")).size(), sb = readFileBytes(dir.path("b.wav")).size();
    // 44100 bytes are one second of 16-bit mono at 22050 Hz, so this rules out an output that has
    // a header and hardly any speech.
    EXPECT_GT(sa, 44u + 44100u);
    // The two ways need not agree byte for byte, only in length: for a first file of 200000 bytes
    // the second may differ by 10000.
    EXPECT_NEAR(double(sb), double(sa), double(sa) * 0.05);
}
