// Recording through the real espeak-ng engine into WAV parts and MP3 files.
#include "core/audio/wav_writer.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "core/speech/espeak_engine.h"
#include "core/text/error.h"
#include "speech_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace akc;
using namespace akc::speech;
using namespace akc::speech::test;
namespace fs = std::filesystem;

namespace {

double secondsOf(const std::string& wav) {
    const WavInfo info = readWavInfo(wav);
    return info.dataBytes / 2.0 / info.format.sampleRate / info.format.channels;
}

} // namespace

TEST(Recording, PartsNamedInTheOutputFolderWithThePauseBeforeParagraphs) {
    akc::test::TempDir dir;
    fs::create_directory(dir.dir() / "out");
    StatusLog log;
    Recorder rec(engine(), &lame(), log);
    RecordingOptions o;
    o.pauseMs = 1000;
    o.partLimit = 14; // "Один два." and " Три." fill part 1
    o.outputFolder = (dir.dir() / "out").string();
    const Lines lines = {"Один два.", " Три.", "Четыре пять."};
    const auto r = rec.splitByContents(lines, (dir.dir() / "kniga.wav").string(), o, {});
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(namesIn(dir.dir() / "out"), (std::vector<std::string>{"kniga_001.wav", "kniga_002.wav"}));
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(log.texts.front(), "Запись файла " + (dir.dir() / "out" / "kniga_001.wav").string() + "...");
    // Part 1 holds the paragraph line with its one-second pause before it.
    EXPECT_GT(secondsOf(r.files[0]), secondsOf(r.files[1]) + 0.8);
    EXPECT_EQ(engine().audioOutputStream(), nullptr); // the voice got its own output back
}

// The paragraph pause: once per break however many empty lines make it, and no silence
// before the first word.
TEST(Recording, OnePausePerParagraphBreakAndNoneBeforeTheFirstWord) {
    akc::test::TempDir dir;
    Recorder rec(engine(), &lame(), nullProgress());
    auto seconds = [&](const Lines& lines) {
        const std::string wav = (dir.dir() / "pause.wav").string();
        rec.SaveTextToWav(lines, wav, 1000);
        return secondsOf(wav);
    };
    const double plain = seconds({"Раз.", "Два."});
    EXPECT_NEAR(seconds({"", "", " Раз.", "Два."}), plain, 0.05);
    const double paragraph = seconds({"Раз.", "", "Два."});
    EXPECT_GT(paragraph, plain + 0.5);
    EXPECT_NEAR(seconds({"Раз.", "", "", "", "Два.", ""}), paragraph, 0.05);
    EXPECT_NEAR(seconds({"Раз.", " Два."}), paragraph, 0.05);
}

// A recording of many files has one bar: its range is the whole text, its position only
// goes on (never back to the start of a file) and ends at the end; the voice's speed
// measured on the way is handed back for the next estimate.
TEST(Recording, OneProgressOverEveryPartAndTheMeasuredSpeed) {
    struct Bar : Progress {
        std::vector<std::int64_t> ranges, positions;
        void setRange(std::int64_t max) override { ranges.push_back(max); }
        void setPosition(std::int64_t value) override { positions.push_back(value); }
    } bar;
    akc::test::TempDir dir;
    Recorder rec(engine(), &lame(), bar);
    RecordingOptions o;
    o.partLimit = 14;
    const Lines lines = {"Один два.", "Три четыре.", "Пять шесть."};
    const auto r = rec.splitByContents(lines, (dir.dir() / "bar.wav").string(), o, {});
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(bar.ranges, std::vector<std::int64_t>{31});
    ASSERT_FALSE(bar.positions.empty());
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end()));
    EXPECT_EQ(bar.positions.back(), 31);
    EXPECT_GT(rec.charsPerSecond(), 0.0);
    EXPECT_EQ(recordingTimeAt(36000, 10.0), "01:00:00");
    EXPECT_EQ(recordingTimeAt(95, 10.0), "00:00:10");
}

TEST(Recording, Mp3PartsReplaceTheWavUnlessItIsKept) {
    akc::test::TempDir dir;
    RecordingOptions o;
    o.partLimit = recordingPartLimit(true, 5);
    o.format = AudioFileFormat::Mp3;
    o.encoderConfig = BuildEncoderConfig({});
    Recorder rec(engine(), &lame(), nullProgress());
    const Lines lines = {"Замо́к на двери.", "За́мок на горе."};
    const auto r = rec.splitByContents(lines, (dir.dir() / "a.wav").string(), o, {});
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"a_001.mp3"}));
    EXPECT_EQ(r.files, (std::vector<std::string>{(dir.dir() / "a_001.mp3").string()}));
    o.saveWav = true;
    rec.splitByContents(lines, (dir.dir() / "b.wav").string(), o, {});
    EXPECT_TRUE(fs::exists(dir.dir() / "b_001.wav"));
    EXPECT_TRUE(fs::exists(dir.dir() / "b_001.mp3"));
}

TEST(Recording, WholeTextAndStop) {
    akc::test::TempDir dir;
    RecordingOptions o;
    o.format = AudioFileFormat::Mp3;
    o.encoderConfig = BuildEncoderConfig({});
    Recorder whole(engine(), &lame(), nullProgress());
    const auto wav = (dir.dir() / "w.wav").string();
    const auto r = whole.recordWhole("Первая строка.\r\n Вторая.\r\n", wav, o);
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"w.mp3"}));
    EXPECT_EQ(r.LastEncodeResult, 0);

    // Stop after the first of three lines: a single recording leaves nothing behind.
    StatusLog stop;
    stop.stopAfterSteps = 1;
    Recorder stopped(engine(), &lame(), stop);
    const auto s = stopped.recordWhole("Раз.\r\nДва.\r\nТри.", (dir.dir() / "s.wav").string(), o);
    EXPECT_TRUE(s.stopped);
    EXPECT_TRUE(s.files.empty());
    EXPECT_FALSE(fs::exists(dir.dir() / "s.wav"));
    EXPECT_EQ(stop.steps, 1);

    // A split recording stopped in its first part keeps that part and says so.
    StatusLog stopSplit;
    stopSplit.stopAfterSteps = 1;
    Recorder split(engine(), &lame(), stopSplit);
    RecordingOptions p;
    p.partLimit = 5;
    const auto sp = split.splitByContents({"Раз.", "Два.", "Три."}, (dir.dir() / "p.wav").string(), p, {});
    EXPECT_TRUE(sp.stopped);
    EXPECT_EQ(sp.files, (std::vector<std::string>{(dir.dir() / "p_001.wav").string()}));
    EXPECT_EQ(stopSplit.texts.back(), "Преобразование в файл прервано...");
    // The status line the window ends with says it once.
    EXPECT_EQ(split.endStatus(false), "Преобразование в файл прервано...");
}

TEST(Recording, AFailedConversionKeepsTheWavAndIsReported) {
    akc::test::TempDir dir;
    RecordingOptions o;
    o.partLimit = 5;
    o.format = AudioFileFormat::Mp3;
    o.encoderConfig = BuildEncoderConfig({});
    auto fields = readEncoderConfig(o.encoderConfig);
    fields.kind = 7; // a record the encoder refuses
    o.encoderConfig = writeEncoderConfig(fields);
    Recorder rec(engine(), &lame(), nullProgress());
    std::vector<std::string> errors;
    const auto r = rec.splitByContents({"Раз.", "Два."}, (dir.dir() / "f.wav").string(), o,
                                       [&](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"f_001.wav", "f_002.wav"}));
    EXPECT_NE(r.LastEncodeResult, 0);
    // The encoder's own result and the file, for the inner part; the last part's is dropped.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Ошибка кодирования MP3 (результат кодировщика ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("f_001.wav"), std::string::npos) << errors[0];
    errors.clear();

    // Without the library the conversion error reaches the window for the inner parts.
    LameLibrary none;
    Recorder noLame(engine(), &none, nullProgress());
    o.encoderConfig = BuildEncoderConfig({});
    noLame.splitByContents({"Раз.", "Два."}, (dir.dir() / "g.wav").string(), o,
                           [&](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(errors, (std::vector<std::string>{"Невозможно загрузить libmp3lame.so.0"}));
    EXPECT_TRUE(fs::exists(dir.dir() / "g_001.wav"));
    EXPECT_TRUE(fs::exists(dir.dir() / "g_002.wav"));
}

// The status line a recording ends with follows what it did, not what else reached the
// status bar: done, stopped, failed. A file that
// cannot be created fails before anything is spoken.
TEST(Recording, EndStatusSaysHowItEnded) {
    akc::test::TempDir dir;
    RecordingOptions o;
    o.partLimit = 1000;
    StatusLog log;
    Recorder rec(engine(), &lame(), log);
    rec.splitByContents({"Раз."}, (dir.dir() / "e.wav").string(), o, {});
    EXPECT_EQ(rec.endStatus(false), "Запись файла " + (dir.dir() / "e_001.wav").string() + "... завершена.");

    StatusLog failLog;
    Recorder failing(engine(), &lame(), failLog);
    const std::string missing = (dir.dir() / "нет" / "f_001.wav").string();
    try {
        failing.splitByContents({"Раз.", "Два."}, (dir.dir() / "нет" / "f.wav").string(), o, {});
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Не удалось создать файл " + missing + ": ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(failLog.steps, 0); // nothing was spoken
    EXPECT_EQ(failing.endStatus(true), "Запись файла " + missing + "... не удалась.");

    StatusLog stopLog;
    stopLog.stopAfterSteps = 1;
    Recorder stopped(engine(), &lame(), stopLog);
    stopped.recordWhole("Раз.\r\nДва.", (dir.dir() / "s.wav").string(), o);
    EXPECT_EQ(stopped.endStatus(false), "Запись в файл " + (dir.dir() / "s.wav").string() + "... прервана.");
}
