// Recording a book as an audiobook through the real engine: one tagged part per chapter,
// one M4B with chapter marks, and only complete files after a Stop or a full disk.
#include "audio_readback.h"
#include "core/audio/wav_writer.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "filling_disk.h"
#include "speech_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace akc;
using namespace akc::speech;
using namespace akc::speech::test;
namespace fs = std::filesystem;

namespace {

// About 25 s of speech: more than a short chapter.
std::string paragraph() {
    std::string p;
    // The sentence has 28 characters with its blank, so a paragraph has 392. The split by minutes
    // below relies on that number.
    for (int i = 0; i < 14; ++i)
        p += "Старый замок стоял на горе. ";
    return p;
}

// A prologue that is only its heading, then two chapters.
const Lines& bookLines() {
    // One static object, so iterators taken from separate calls belong to the same container.
    static const Lines lines = {"Пролог", "Глава 1", paragraph(), "Глава 2", paragraph()};
    return lines;
}

// The settings the tests share; each test takes its own copy and sets the format and the kind of
// split itself.
RecordingOptions bookOptions() {
    RecordingOptions o;
    o.partLimit = recordingPartLimit(false, 0);
    o.encoderConfig = BuildEncoderConfig({});
    o.book.metadata.authors = {"Александр Пушкин", "Иван Тургенев"};
    o.book.metadata.title = "Повести";
    // The numbers are indexes into bookLines(), so the two must change together.
    o.book.chapters = {{"Пролог", 0}, {"Глава 1", 1}, {"Глава 2", 3}};
    return o;
}

std::int64_t wavFrames(const std::string& wav) {
    // Two bytes make one frame, which holds for 16-bit mono sound.
    return readWavInfo(wav).dataBytes / 2;
}

} // namespace

TEST(AudiobookRecording, OneTaggedMp3PerChapterOfExactLength) {
    akc::test::TempDir dir;
    RecordingOptions o = bookOptions();
    o.format = AudioFileFormat::Mp3;
    // The WAV kept beside each MP3 serves as the measure of its exact length further down.
    o.saveWav = true;
    o.byChapters = true;
    // The declared type says JPEG but the bytes do not. The cover is left out with a message, and
    // the recording still goes through.
    o.book.metadata.cover = {"image/jpeg", "<html>not an image</html>"};
    Recorder rec(engine(), &lame(), nullProgress());
    // Only the folder of book.wav shows in the results: split by chapters, the files are named
    // after the headings.
    const auto r = rec.splitByContents(bookLines(), dir.path("book.wav"), o, {});
    const std::string first = dir.path("001 Пролог. Глава 1"), second = dir.path("002 Глава 2");
    EXPECT_EQ(r.files,
              (std::vector<std::string>{first + ".mp3", first + ".wav", second + ".mp3", second + ".wav"}));
    // Listing the folder also catches temporary files that the result would not mention.
    EXPECT_EQ(namesIn(dir.dir()),
              (std::vector<std::string>{"001 Пролог. Глава 1.mp3", "001 Пролог. Глава 1.wav",
                                        "002 Глава 2.mp3", "002 Глава 2.wav"}));
    EXPECT_EQ(r.messages,
              (std::vector<std::string>{"Обложка не является изображением JPEG или PNG и не записана."}));
    auto id3 = readId3(second + ".mp3");
    EXPECT_EQ(id3.version, 4);
    EXPECT_EQ(id3.text["TIT2"], "Глава 2");
    // Two parts, though the book has three chapters: the prologue is short and joins chapter 1.
    EXPECT_EQ(id3.text["TRCK"], "2/2");
    EXPECT_EQ(id3.text["TPE1"], "Александр Пушкин, Иван Тургенев");
    EXPECT_EQ(id3.text["TALB"], "Повести");
    EXPECT_EQ(id3.text["TCON"], "Audiobook");
    EXPECT_EQ(id3.pictureBytes, 0u);
    EXPECT_EQ(readId3(first + ".mp3").text["TIT2"], "Пролог. Глава 1");
    // Compared to the sample: MP3 encoding pads the sound, and any padding left in after decoding
    // would break the equality.
    for (const auto& part : {first, second})
        EXPECT_EQ(probe(part + ".mp3").decoded, wavFrames(part + ".wav")) << part;

    // By minutes the parts keep their names and are called «Часть N».
    o.byChapters = false;
    o.saveWav = false;
    // The opening has 6 + 7 + 392 = 405 characters, just over this limit, so it makes two parts.
    o.partLimit = 400;
    fs::create_directory(dir.dir() / "m");
    const Lines opening(bookLines().begin(), bookLines().begin() + 3);
    const auto minutes = rec.splitByContents(opening, dir.path("m/kniga.wav"), o, {});
    EXPECT_EQ(namesIn(dir.dir() / "m"), (std::vector<std::string>{"kniga_001.mp3", "kniga_002.mp3"}));
    auto part = readId3(dir.path("m/kniga_001.mp3"));
    EXPECT_EQ(part.text["TIT2"], "Часть 1");
    EXPECT_EQ(part.text["TRCK"], "1/2");
}

TEST(AudiobookRecording, M4bWithAMarkAtEachChaptersFirstSample) {
    akc::test::TempDir dir;
    RecordingOptions o = bookOptions();
    // Begins with the JPEG signature and is three bytes over the limit, so it is refused for its
    // size and not for its type.
    o.book.metadata.cover.bytes = std::string("\xFF\xD8\xFF", 3) + std::string(kMaxCoverBytes, 'x');
    Recorder rec(engine(), &lame(), nullProgress());
    const std::string m4b = dir.path("Повести.m4b");
    const auto r = rec.recordAudiobook(bookLines(), m4b, o);
    EXPECT_EQ(r.files, std::vector<std::string>{m4b});
    EXPECT_EQ(r.messages, std::vector<std::string>{"Обложка больше 10 МБ и не записана."});
    EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"Повести.m4b"});
    auto p = probe(m4b);
    ASSERT_TRUE(p.opened);
    EXPECT_FALSE(p.cover);
    EXPECT_EQ(p.tags["artist"], "Александр Пушкин, Иван Тургенев");
    EXPECT_EQ(p.tags["album"], "Повести");
    // Here the short prologue keeps a mark of its own, unlike in the split by chapters, where it
    // is joined to the next one.
    ASSERT_EQ(p.chapters.size(), 3u);
    // Length from the decoded samples, so the marks are checked against the sound itself and not
    // against a duration stated in the file.
    const double seconds = static_cast<double>(p.decoded) / p.sampleRate;
    EXPECT_EQ(p.chapters[0].title, "Пролог");
    EXPECT_EQ(p.chapters[0].start, 0.0);
    EXPECT_EQ(p.chapters[1].title, "Глава 1");
    EXPECT_EQ(p.chapters[2].title, "Глава 2");
    // "Пролог" takes about a second; each chapter about half the rest.
    EXPECT_GT(p.chapters[1].start, 0.3);
    EXPECT_LT(p.chapters[1].start, 3.0);
    // Both chapters speak the same paragraph under headings that differ by one digit, so their
    // lengths should nearly agree.
    EXPECT_NEAR(p.chapters[2].start - p.chapters[1].start, seconds - p.chapters[2].start, 3.0);
    EXPECT_NEAR(p.chapters[2].end, seconds, 0.1);
}

TEST(AudiobookRecording, StopOrAFullDiskLeavesOnlyCompleteFiles) {
    akc::test::TempDir dir;
    RecordingOptions o = bookOptions();
    o.format = AudioFileFormat::Mp3;
    o.byChapters = true;
    // Stop after the first line of the second part: the first part stays, the second goes.
    fs::create_directory(dir.dir() / "a");
    StatusLog stop;
    // One step per line: the prologue, the heading and the paragraph of chapter 1 make three, and
    // "Глава 2" is the fourth.
    stop.stopAfterSteps = 4;
    Recorder stopped(engine(), &lame(), stop);
    const auto s = stopped.splitByContents(bookLines(), dir.path("a/book.wav"), o, {});
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.files, std::vector<std::string>{dir.path("a/001 Пролог. Глава 1.mp3")});
    // A stop is reported in the result and not thrown; the unfinished part is listed by the name
    // it would have had.
    EXPECT_EQ(s.notWritten, std::vector<std::string>{dir.path("a/002 Глава 2.mp3")});
    EXPECT_EQ(namesIn(dir.dir() / "a"), std::vector<std::string>{"001 Пролог. Глава 1.mp3"});
    EXPECT_EQ(stop.texts.back(), "Преобразование в файл прервано...");

    // Stop in the middle of an M4B: the earlier book of that name is untouched.
    const std::string m4b = dir.write("book.m4b", "the earlier book");
    StatusLog stopM4b;
    // Two of the five lines, so the sound is begun but far from complete.
    stopM4b.stopAfterSteps = 2;
    const auto m = Recorder(engine(), &lame(), stopM4b).recordAudiobook(bookLines(), m4b, o);
    EXPECT_TRUE(m.stopped);
    EXPECT_TRUE(m.files.empty());
    // Writing straight into the target would have destroyed these bytes before the stop came.
    EXPECT_EQ(akc::test::TempDir::read(m4b), "the earlier book");

    // A disk that fills while the MP3 is written: an error naming what is not there.
    const std::string mp3 = dir.write("whole.mp3", "the earlier mp3");
    // Declared outside the lambda so that every output opened gets the same counter; it must
    // outlive the recording, since the lambda refers to it.
    std::uint64_t used = 0;
    o.openOutput = [&](const std::string& p) { return std::make_unique<FillingDisk>(p, 20000, &used); };
    Recorder full(engine(), &lame(), nullProgress());
    try {
        // The target is given as .wav, but the options still say MP3, so the file at stake is
        // whole.mp3.
        full.recordWhole(joinLines(bookLines()), dir.path("whole.wav"), o);
        // Unlike FAIL, this does not leave the test, so the checks of the folder after the catch
        // still run.
        ADD_FAILURE() << "a full disk went unnoticed";
    } catch (const RecordingError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match only at the start, so this asks that the
        // message begin with these words.
        EXPECT_EQ(what.rfind("Ошибка записи файла " + mp3, 0), 0u) << what;
        EXPECT_NE(what.find("Не записаны: " + mp3), std::string::npos) << what;
        EXPECT_TRUE(e.result.files.empty());
    }
    EXPECT_EQ(akc::test::TempDir::read(mp3), "the earlier mp3");
    // Neither a temporary file nor a whole.wav may remain; "a" is the folder from the first stop.
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"a", "book.m4b", "whole.mp3"}));
}
