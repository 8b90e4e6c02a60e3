// akcentum-cli voices / say run as a process on the real synthesiser.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace akc::test;

// Drives voices, say and record as child processes and judges them by exit code, output streams
// and the files left on disk. A call with bad arguments must end with 2, and one that is well
// formed but cannot be carried out with 1. Successful say and record calls print the path of each
// file they wrote, and the tests then open those files.
TEST(CliSpeech, VoicesListsRussianFirst) {
    CliResult r = runCli({"voices"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with this row.
    EXPECT_EQ(r.out.rfind("ru\tRussian\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nru+"), std::string::npos);
}

TEST(CliSpeech, SayWritesAWavWhoseStressFollowsTheMark) {
    CliTempDir dir;
    CliResult a = runCli({"say", "-", "-o", dir.path("a.wav")}, "Старый за́мок.");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, dir.path("a.wav") + "\n");
    writeFileBytes(dir.path("b.txt"), "Старый замо́к.");
    // a.wav was made without --voice or --rate, so the two files differ by stress alone only while
    // ru and 0 are the defaults.
    CliResult b = runCli({"say", dir.path("b.txt"), "--voice", "ru", "--rate", "0", "-o", dir.path("b.wav")});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::string wa = readFileBytes(dir.path("a.wav")), wb = readFileBytes(dir.path("b.wav"));
    // 44 bytes is the plain PCM WAV header. Stopping here on a short file also keeps substr(8, 8)
    // below from throwing.
    ASSERT_GT(wa.size(), 44u + 22050u);
    EXPECT_EQ(wa.substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF size, which varies with the sound, so they are skipped.
    EXPECT_EQ(wa.substr(8, 8), "WAVEfmt ");
    // EXPECT_NE would print both binary files on failure.
    EXPECT_TRUE(wa != wb);
}

TEST(CliSpeech, BadCallsAndMissingInput) {
    CliTempDir dir;
    EXPECT_EQ(runCli({"say", "-"}, "Да").exitCode, 2); // no -o
    EXPECT_EQ(runCli({"say", "-", "--rate", "11", "-o", dir.path("x.wav")}, "Да").exitCode, 2);
    EXPECT_EQ(runCli({"say", "-", "--rate", "быстро", "-o", dir.path("x.wav")}, "Да").exitCode, 2);
    CliResult noVoice = runCli({"say", "-", "--voice", "xx", "-o", dir.path("x.wav")}, "Да");
    EXPECT_EQ(noVoice.exitCode, 1);
    EXPECT_NE(noVoice.err.find("Голос \"xx\" не найден"), std::string::npos) << noVoice.err;
    CliResult missing = runCli({"say", dir.path("none.txt"), "-o", dir.path("x.wav")});
    EXPECT_EQ(missing.exitCode, 1);
    // Covers the four calls above that name x.wav: neither a refused nor a failed one may leave a
    // file.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.wav")));
}

TEST(CliSpeech, NoVoiceDataIsAClearError) {
    CliTempDir dir;
    std::filesystem::create_directories(dir.path("espeak-ng-data"));
    ::setenv("ESPEAK_DATA_PATH", dir.path("").c_str(), 1);
    // Both children inherit the variable, so they must run before it is unset.
    CliResult r = runCli({"voices"});
    CliResult say = runCli({"say", "-", "-o", dir.path("x.wav")}, "Да");
    ::unsetenv("ESPEAK_DATA_PATH");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Найдено Sapi Voices - 0"), std::string::npos) << r.err;
    EXPECT_EQ(say.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.wav")));
}

TEST(CliSpeech, RecordWholeSplitAndMp3) {
    CliTempDir dir;
    // Two paragraphs of ~3000 characters: more than one part of 5 minutes (5240 characters).
    std::string para;
    // size() counts bytes: the sentence is 30 characters but 54 bytes in UTF-8, so the loop stops
    // after 100 copies, at 5400 bytes or 3000 characters.
    while (para.size() < 5400)
        para += "Старый замо́к висел на двери. ";
    writeFileBytes(dir.path("book.txt"), para + "\r\n " + para);
    CliResult whole = runCli({"record", dir.path("book.txt"), "-o", dir.path("whole.wav")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out, dir.path("whole.wav") + "\n");
    EXPECT_EQ(readFileBytes(dir.path("whole.wav")).substr(0, 4), "RIFF");

    CliResult split =
        runCli({"record", dir.path("book.txt"), "-o", dir.path("parts.wav"), "--split", "5", "--mp3"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    // The part number goes before the extension, and --mp3 replaces .wav from the -o name.
    EXPECT_EQ(split.out, dir.path("parts_001.mp3") + "\n" + dir.path("parts_002.mp3") + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("parts_001.wav")));
    // An ID3v2 tag opens with "ID3" and its major version, here 4.
    EXPECT_EQ(readFileBytes(dir.path("parts_002.mp3")).substr(0, 4), std::string("ID3\x04", 4)); // tagged
}

TEST(CliSpeech, RecordRefusesWhatTheProgramRefuses) {
    CliTempDir dir;
    writeFileBytes(dir.path("a.txt"), "Да.");
    writeFileBytes(dir.path("off.xml"), "<?xml version=\"1.0\"?><akcentum><form name=\"TForm2\">"
                                        "<entry key=\"CheckBoxMP3.Checked\">False</entry></form></akcentum>");
    EXPECT_EQ(runCli({"record", dir.path("a.txt"), "-o", dir.path("a.wav"), "--split", "4"}).exitCode, 2);
    // The settings file without --mp3 is a usage error. With --mp3, below, the same file is read
    // and its False entry stops the recording with 1.
    EXPECT_EQ(
        runCli({"record", dir.path("a.txt"), "-o", dir.path("a.wav"), "--mp3-settings", dir.path("off.xml")})
            .exitCode,
        2);
    CliResult off = runCli({"record", dir.path("a.txt"), "-o", dir.path("a.wav"), "--mp3", "--mp3-settings",
                            dir.path("off.xml")});
    EXPECT_EQ(off.exitCode, 1);
    EXPECT_NE(off.err.find("Включите в настройках \"Использовать настройки MP3.\""), std::string::npos)
        << off.err;
    CliResult noFolder = runCli({"record", dir.path("a.txt"), "-o", dir.path("нет/a.wav")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find(dir.path("нет/a.wav")), std::string::npos) << noFolder.err;
}
