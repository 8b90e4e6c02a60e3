// Recording on several speech workers: the same files as one engine makes, and no
// worker or half-written file left whenever it stops or fails.
#include "audio_readback.h"
#include "core/recording/parallel_synthesis.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "core/speech/reading.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "speech_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace akc;
using namespace akc::speech;
using namespace akc::speech::test;
namespace fs = std::filesystem;

namespace {

std::string workerProgram() {
    return (fs::path(AKC_BIN_DIR) / kSpeechWorkerName).string();
}

// Paragraph starts both ways, runs of empty lines, a marked stress, headings of chapters
// long enough to be files of their own.
const std::string kLong = "Дорога шла через лес, потом вдоль реки, и к вечеру путники вышли к старой "
                          "мельнице, где их уже давно ждали с горячим ужином и новостями из города.";

Lines bookLines() {
    return {"Глава первая",
            "",
            "Замо́к висел на двери, и никто не знал, где ключ.",
            " " + kLong,
            kLong,
            " Второй абзац начинается с пробела.",
            "Глава вторая",
            "",
            "",
            "За́мок стоял на горе, а внизу текла река.",
            kLong,
            "Короткая строка.",
            "",
            " " + kLong,
            " И последняя, после паузы."};
}

BookInfo bookInfo() {
    BookInfo b;
    b.metadata.title = "Книга";
    b.chapters = {{"Глава первая", 0}, {"Глава вторая", 6}};
    return b;
}

RecordingOptions withJobs(int jobs) {
    RecordingOptions o;
    o.jobs = jobs;
    o.workerProgram = workerProgram();
    o.batchBytes = 150; // a batch of one or two lines: the workers take turns
    o.book = bookInfo();
    return o;
}

// The helper processes that are children of this test program.
std::vector<int> workerChildren() {
    std::vector<int> found;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.find("(akcentum-speech") == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid())
            found.push_back(std::stoi(name));
    }
    return found;
}

// Where two files' bytes part, briefly; empty when they are the same.
std::string difference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(at);
}

} // namespace

// The samples, the pauses, the part cuts and the chapter marks do not depend on how many
// workers made them. (One engine in this process makes a recording a few samples per
// sentence apart: the library carries state from text to text; the workers speak every
// piece from the same state.)
TEST(ParallelRecording, SameFilesWhateverTheNumberOfWorkers) {
    akc::test::TempDir dir;
    for (int jobs : {1, 2, 3}) {
        const fs::path out = dir.dir() / ("j" + std::to_string(jobs));
        fs::create_directory(out);
        RecordingOptions o = withJobs(jobs);
        Recorder rec(engine(), &lame(), nullProgress());
        rec.recordWhole(joinLines(bookLines()), (out / "whole.wav").string(), o);
        o.byChapters = true;
        const auto parts = rec.splitByContents(bookLines(), (out / "parts.wav").string(), o, {});
        EXPECT_EQ(parts.files.size(), 2u);
        o.byChapters = false;
        rec.recordAudiobook(bookLines(), (out / "book.m4b").string(), o);
        EXPECT_TRUE(workerChildren().empty()) << jobs;
    }
    const std::vector<std::string> names = namesIn(dir.dir() / "j2");
    ASSERT_EQ(names.size(), 4u); // whole.wav, book.m4b and a WAV per chapter
    ASSERT_EQ(namesIn(dir.dir() / "j3"), names);
    ASSERT_EQ(namesIn(dir.dir() / "j1"), names);
    for (const std::string& name : names) {
        if (name.ends_with(".m4b"))
            continue;
        const std::string two = readWholeFile((dir.dir() / "j2" / name).string());
        EXPECT_EQ(difference(readWholeFile((dir.dir() / "j3" / name).string()), two), "") << name;
        // The pauses are all there: as long as one engine's recording, to a few samples a line.
        const double one = double(readWholeFile((dir.dir() / "j1" / name).string()).size());
        EXPECT_NEAR(double(two.size()) / one, 1.0, 0.01) << name;
    }
    const Probed two = probe((dir.dir() / "j2" / "book.m4b").string());
    const Probed three = probe((dir.dir() / "j3" / "book.m4b").string());
    EXPECT_EQ(three.decoded, two.decoded);
    ASSERT_EQ(three.chapters.size(), 2u);
    ASSERT_EQ(two.chapters.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(three.chapters[c].title, two.chapters[c].title);
        EXPECT_DOUBLE_EQ(three.chapters[c].start, two.chapters[c].start);
    }
}

// One worker gives every piece as several do, whatever order they finish in.
TEST(ParallelRecording, OneWorkerAndSeveralGiveTheSamePieces) {
    std::vector<std::string> texts;
    ParagraphPauses pauses(500);
    for (const std::string& line : bookLines())
        texts.push_back(pauses.spoken(line));
    auto synthesised = [&](int workers) {
        std::vector<std::unique_ptr<PieceSynthesiser>> w =
            makePieceSynthesisers(engine(), 2, workerProgram());
        w.resize(static_cast<std::size_t>(workers));
        if (workers > 2)
            for (std::size_t i = 2; i < w.size(); ++i)
                w[i] = std::move(makePieceSynthesisers(engine(), 2, workerProgram())[0]);
        ParallelSynthesis synthesis(w, texts, 400, 150);
        std::vector<PieceAudio> pieces(texts.size());
        for (PieceAudio& p : pieces)
            EXPECT_TRUE(synthesis.next(p, [] { return false; }));
        return pieces;
    };
    const auto one = synthesised(1);
    const auto four = synthesised(4);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(one[i].error.empty()) << one[i].error;
        EXPECT_EQ(one[i].samples.empty(), texts[i].empty()) << i;
        EXPECT_TRUE(one[i].samples == four[i].samples) << "piece " << i;
    }
}

// Stop before the first piece is back, after some, and at the last line: the workers
// end with the recording and only complete files carry their names.
TEST(ParallelRecording, StopLeavesNoWorkerAndNoHalfFile) {
    const Lines lines = bookLines();
    const int textLines = 15;
    for (int stopAfter : {0, 1, 3, textLines - 1, textLines}) {
        akc::test::TempDir dir;
        // At the last line the recording is complete: the file is there.
        const bool complete = stopAfter >= textLines;
        RecordingOptions o = withJobs(2);
        o.format = AudioFileFormat::Mp3;
        o.encoderConfig = BuildEncoderConfig({});
        StatusLog stopWhole;
        stopWhole.stopAfterSteps = stopAfter;
        const auto whole = Recorder(engine(), &lame(), stopWhole)
                               .recordWhole(joinLines(lines), (dir.dir() / "w.wav").string(), o);
        EXPECT_EQ(fs::exists(dir.dir() / "w.mp3"), complete) << stopAfter;
        EXPECT_TRUE(whole.stopped) << stopAfter;
        StatusLog stopBook;
        stopBook.stopAfterSteps = stopAfter;
        const auto book =
            Recorder(engine(), &lame(), stopBook).recordAudiobook(lines, (dir.dir() / "b.m4b").string(), o);
        EXPECT_EQ(fs::exists(dir.dir() / "b.m4b"), complete) << stopAfter;
        EXPECT_EQ(book.stopped, !complete) << stopAfter;
        EXPECT_EQ(namesIn(dir.dir()).size(), complete ? 2u : 0u) << stopAfter;
        EXPECT_TRUE(workerChildren().empty()) << stopAfter;
    }
    // Stop at moments of the clock, the first while the helpers still start.
    // (The same number of workers as the stopped runs: espeak-ng in one process speaks a
    // few samples differently from its helpers.)
    akc::test::TempDir chapters;
    RecordingOptions all = withJobs(2);
    all.byChapters = true;
    Recorder(engine(), &lame(), nullProgress())
        .splitByContents(lines, (chapters.dir() / "c.wav").string(), all, {});
    for (int ms : {1, 40, 150, 400}) {
        akc::test::TempDir dir;
        struct Timed : Progress {
            std::chrono::steady_clock::time_point end;
            bool cancelled() const override { return std::chrono::steady_clock::now() >= end; }
        } timed;
        timed.end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        Recorder rec(engine(), &lame(), timed);
        RecordingOptions o = withJobs(2);
        o.byChapters = true;
        const auto r = rec.splitByContents(lines, (dir.dir() / "c.wav").string(), o, {});
        // Only the chapters told written are there, each whole.
        EXPECT_EQ(namesIn(dir.dir()).size(), r.files.size()) << ms;
        for (const std::string& f : r.files)
            EXPECT_EQ(difference(readWholeFile(f),
                                 readWholeFile((chapters.dir() / fs::path(f).filename()).string())),
                      "")
                << f;
        EXPECT_TRUE(workerChildren().empty()) << ms;
    }
}

// A helper killed from outside, or one that is no speech helper at all: the recording
// fails naming the line, and leaves no worker and no file behind.
TEST(ParallelRecording, AWorkerThatDiesFailsTheRecordingWithItsLine) {
    akc::test::TempDir dir;
    // Kills one helper once the first line is written.
    struct Killer : Progress {
        int steps = 0;
        void step() override {
            if (++steps == 1)
                for (int pid : workerChildren()) {
                    ::kill(pid, SIGKILL);
                    break;
                }
        }
    } killer;
    Recorder rec(engine(), &lame(), killer);
    // Enough lines that the helpers still have batches to come when the first is written.
    Lines many;
    for (int i = 0; i < 80; ++i)
        many.push_back("Строка номер " + std::to_string(i + 1) + ", сказанная целиком и без спешки.");
    const std::string out = (dir.dir() / "k.wav").string();
    try {
        rec.recordWhole(joinLines(many), out, withJobs(2));
        FAIL() << "a killed worker went unnoticed";
    } catch (const RecordingError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Не удалось озвучить текст со строки \"Строка номер"), std::string::npos) << what;
        EXPECT_NE(what.find("сигналом 9"), std::string::npos) << what;
    }
    EXPECT_TRUE(namesIn(dir.dir()).empty());
    EXPECT_TRUE(workerChildren().empty());

    RecordingOptions bad = withJobs(2);
    bad.workerProgram = "/bin/false";
    try {
        Recorder(engine(), &lame(), nullProgress()).recordWhole("Раз.\r\nДва.", out, bad);
        FAIL() << "a helper that ends at once went unnoticed";
    } catch (const RecordingError& e) {
        EXPECT_NE(std::string(e.what()).find("завершилась с кодом 1"), std::string::npos) << e.what();
    }
    bad.workerProgram = (dir.dir() / "missing-helper").string();
    EXPECT_THROW(Recorder(engine(), &lame(), nullProgress()).recordWhole("Раз.", out, bad), RecordingError);
    EXPECT_TRUE(namesIn(dir.dir()).empty());
}
