// The WAV, MP3 and M4B encoders on generated tones, read back through libavformat,
// libavcodec and TagLib; and what a failing disk, an encoder error or a Stop leave behind.
#include "audio_fixtures.h"
#include "audio_readback.h"
#include "core/audio/audio_encoder.h"
#include "core/audio/audio_file_format.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/audio/wav_writer.h"
#include "filling_disk.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

using namespace akc;
using namespace akc::speech;
using akc::speech::test::lame;
using akc::speech::test::probe;
using akc::speech::test::readId3;
namespace fs = std::filesystem;

namespace {

std::vector<std::int16_t> tone(std::size_t frames, int channels) {
    std::vector<std::int16_t> s;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i) * 0.03 * (c + 1))));
    return s;
}

std::unique_ptr<AudioEncoder> encoderFor(AudioFileFormat f) {
    return makeEncoder(f, EncoderChoice{&lame(), BuildEncoderConfig({})});
}

// Writes the samples in engine-sized pieces.
void writeAll(AudioEncoder& e, const std::vector<std::int16_t>& s) {
    for (std::size_t at = 0; at < s.size(); at += 4410)
        e.write(s.data() + at, std::min<std::size_t>(4410, s.size() - at));
}

// The head of a PNG of that size: the signature and the header chunk.
std::string png(std::uint32_t width, std::uint32_t height) {
    std::string b("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b += static_cast<char>((v >> shift) & 0xFF);
    return b + std::string("\x08\x02\0\0\0", 5);
}

CoverImage jpegCover(std::size_t bytes) {
    CoverImage c{"image/jpeg", std::string("\xFF\xD8\xFF\xE0", 4)};
    c.bytes.resize(bytes, 'x');
    return c;
}

// Records two chapters of the samples; a disk of limit bytes. Returns the bytes written.
std::uint64_t encodeTwoChapters(AudioFileFormat f, const std::string& path,
                                const std::vector<std::int16_t>& s, std::uint64_t limit) {
    std::uint64_t used = 0;
    auto e = encoderFor(f);
    e->setOutputOpener([&](const std::string& p) {
        return std::make_unique<akc::speech::test::FillingDisk>(p, limit, &used);
    });
    try {
        e->open(path, {22050, 1, 16}, {});
        writeAll(*e, s);
        e->markChapter("Б");
        writeAll(*e, s);
        e->finish();
    } catch (...) {
        e->abort(); // what the recorder does after a failed write
        throw;
    }
    return used;
}

} // namespace

TEST(Mp3Encoder, AGaplessDecoderGivesBackExactlyTheSamplesOfTheWav) {
    akc::test::TempDir dir;
    struct Case {
        int rate, channels;
        std::size_t frames;
    };
    for (const Case c :
         {Case{22050, 1, 22050 + 37}, Case{22050, 1, 5 * 22050 + 1151}, Case{44100, 2, 44100}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch, " +
                     std::to_string(c.frames));
        const auto samples = tone(c.frames, c.channels);
        Mp3Settings settings;
        settings.sampleRateIndex = c.rate == 44100 ? 7 : 4;
        auto mp3 = makeMp3Encoder(lame(), BuildEncoderConfig(settings));
        auto wav = makeWavEncoder();
        for (auto* e : {mp3.get(), wav.get()}) {
            e->open(dir.path(e == mp3.get() ? "a.mp3" : "a.wav"), {c.rate, c.channels, 16}, {});
            writeAll(*e, samples);
            e->finish();
        }
        const WavInfo info = readWavInfo(dir.path("a.wav"));
        const auto probed = probe(dir.path("a.mp3"));
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.codec, "mp3");
        EXPECT_EQ(probed.decoded, static_cast<std::int64_t>(info.dataBytes / 2 / c.channels));
    }
}

TEST(Mp3Encoder, Id3v24TagsWithTheCoverInFront) {
    akc::test::TempDir dir;
    AudioMetadata m;
    m.title = "Глава 3. «Ночь»";
    m.artist = "Лев Толстой, Иван Тургенев";
    m.album = "Повести";
    m.track = 3;
    m.trackCount = 12;
    m.cover = jpegCover(5000);
    ASSERT_EQ(usableCover(m.cover), "");
    auto e = makeMp3Encoder(lame(), BuildEncoderConfig({}));
    e->open(dir.path("t.mp3"), {22050, 1, 16}, m);
    writeAll(*e, tone(22050, 1));
    e->finish();
    auto id3 = readId3(dir.path("t.mp3"));
    EXPECT_EQ(id3.version, 4);
    EXPECT_EQ(id3.text["TIT2"], m.title);
    EXPECT_EQ(id3.text["TPE1"], m.artist);
    EXPECT_EQ(id3.text["TALB"], m.album);
    EXPECT_EQ(id3.text["TRCK"], "3/12");
    EXPECT_EQ(id3.text["TCON"], "Audiobook");
    EXPECT_TRUE(id3.frontCover);
    EXPECT_EQ(id3.pictureMime, "image/jpeg");
    EXPECT_EQ(id3.pictureBytes, 5000u);
    // The tag does not cost the decoder its exact length.
    EXPECT_EQ(probe(dir.path("t.mp3")).decoded, 22050);
}

// The tags follow the samples: a player reads them, and the samples stay exactly as many
// as were written (an odd-sized text is padded, not read as sound).
TEST(WavEncoder, InfoTagsAfterTheSamplesReadBackByAPlayer) {
    akc::test::TempDir dir;
    AudioMetadata m;
    m.title = "Том 1. Часть вторая. II";
    m.artist = "Лев Толстой";
    m.album = "Война и мир";
    m.track = 27;
    m.trackCount = 164;
    const std::size_t frames = 22050 + 3;
    for (const bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        const std::string path = dir.path(tagged ? "t.wav" : "u.wav");
        auto e = makeWavEncoder();
        e->open(path, {22050, 1, 16}, tagged ? m : AudioMetadata{});
        writeAll(*e, tone(frames, 1));
        e->finish();
        const WavInfo info = readWavInfo(path);
        EXPECT_EQ(info.dataBytes, frames * 2);
        EXPECT_EQ(info.riffSize + 8, fs::file_size(path));
        EXPECT_EQ(tagged, fs::file_size(path) > kWavHeaderBytes + frames * 2);
        const auto probed = probe(path);
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.decoded, static_cast<std::int64_t>(frames));
        EXPECT_EQ(probed.tags.at("title"), tagged ? m.title : "");
        EXPECT_EQ(probed.tags.at("artist"), tagged ? m.artist : "");
        EXPECT_EQ(probed.tags.at("album"), tagged ? m.album : "");
        EXPECT_EQ(probed.tags.at("track"), tagged ? "27" : "");
    }
}

// Speech is mono; the channels chosen on the settings page are what the MP3 carries.
TEST(Mp3Encoder, MonoSpeechIsEncodedWithTheChannelsChosen) {
    akc::test::TempDir dir;
    for (const int channelsIndex : {0, 1, 2}) {
        SCOPED_TRACE(channelsIndex);
        Mp3Settings settings;
        settings.sampleRateIndex = 7; // 44100 Hz
        settings.channelsIndex = channelsIndex;
        settings.bitrateIndex = 11; // 128 kbps
        const std::size_t frames = 2 * 44100 + 77;
        auto e = makeMp3Encoder(lame(), BuildEncoderConfig(settings));
        e->open(dir.path("s.mp3"), {44100, 1, 16}, {});
        writeAll(*e, tone(frames, 1));
        e->finish();
        const auto probed = probe(dir.path("s.mp3"));
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.channels, channelsIndex == 0 ? 1 : 2);
        EXPECT_EQ(probed.sampleRate, 44100);
        EXPECT_EQ(probed.decoded, static_cast<std::int64_t>(frames));
    }
}

TEST(AudioMetadata, OnlyAJpegOrPngOfAtMostTenMegabytesIsACover) {
    struct Case {
        CoverImage cover;
        bool kept;
        std::string mime;
    };
    const Case cases[] = {
        {jpegCover(100), true, "image/jpeg"},
        {{"image/jpeg", png(2, 3)}, true, "image/png"}, // the bytes decide
        // A PNG cut inside its header, or one telling a size no picture has, made the
        // M4B muxer refuse the whole book.
        {{"image/png", png(2, 3).substr(0, 20)}, false, ""},
        {{"image/png", png(762341731, 1953854053)}, false, ""},
        {{"image/jpeg", "<html>not an image</html>"}, false, ""},
        {jpegCover(kMaxCoverBytes + 1), false, ""},
        {jpegCover(kMaxCoverBytes), true, "image/jpeg"},
    };
    for (const auto& c : cases) {
        CoverImage cover = c.cover;
        const std::string why = usableCover(cover);
        EXPECT_EQ(why.empty(), c.kept) << why;
        EXPECT_EQ(cover.bytes.empty(), !c.kept);
        EXPECT_EQ(cover.mimeType, c.mime);
    }
    CoverImage none;
    EXPECT_EQ(usableCover(none), "");
}

TEST(M4bEncoder, ChapterMarksTagsCoverAndLengthReadBack) {
    akc::test::TempDir dir;
    AudioMetadata m;
    m.title = m.album = "Повести Белкина";
    m.artist = "Александр Пушкин";
    // A PNG's signature and header (64 × 48), the rest left out.
    m.cover = {"", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x40\0\0\0\x30", 24) +
                       std::string(300, '\0')};
    ASSERT_EQ(usableCover(m.cover), "");
    auto e = makeM4bEncoder();
    e->open(dir.path("book.m4b"), {22050, 1, 16}, m);
    const auto second = tone(22050, 1);
    e->markChapter("Выстрел");
    writeAll(*e, second);
    e->markChapter("Пустая глава"); // no audio: its mark gives way to the next one
    e->markChapter("Метель / «буря»");
    writeAll(*e, second);
    writeAll(*e, second);
    e->markChapter("Гробовщик");
    writeAll(*e, second);
    e->finish();

    auto p = probe(dir.path("book.m4b"));
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.codec, "aac");
    EXPECT_EQ(p.tags["title"], m.title);
    EXPECT_EQ(p.tags["artist"], m.artist);
    EXPECT_EQ(p.tags["album"], m.album);
    EXPECT_EQ(p.tags["genre"], "Audiobook");
    EXPECT_TRUE(p.cover);
    ASSERT_EQ(p.chapters.size(), 3u);
    const std::pair<std::string, double> expected[] = {
        {"Выстрел", 0}, {"Метель / «буря»", 1}, {"Гробовщик", 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.chapters[i].title, expected[i].first);
        EXPECT_NEAR(p.chapters[i].start, expected[i].second, 0.001);
    }
    EXPECT_NEAR(p.chapters[2].end, 4.0, 0.001);
    // AAC works in frames of 1024 samples; the container trims the encoder's delay.
    EXPECT_NEAR(static_cast<double>(p.decoded), 4 * 22050.0, 1024);
}

TEST(AudioEncoder, AFullDiskAnErrorOrAStopLeaveTheEarlierFileAsItWas) {
    akc::test::TempDir dir;
    const auto s = tone(3 * 22050, 1);
    for (const AudioFileFormatInfo& info : audioFileFormats()) {
        const AudioFileFormat f = info.format;
        const std::string target = dir.path(std::string("book") + info.extension);
        const std::uint64_t total = encodeTwoChapters(f, target, s, UINT64_MAX);
        for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{40}, total / 3, total - 1}) {
            SCOPED_TRACE(std::string(info.extension) + " disk full after " + std::to_string(limit));
            dir.write(fs::path(target).filename().string(), "the earlier book");
            EXPECT_THROW(encodeTwoChapters(f, target, s, limit), UserError);
            EXPECT_EQ(akc::test::TempDir::read(target), "the earlier book");
            EXPECT_FALSE(fs::exists(target + ".part"));
        }
        // Stop in the middle.
        auto e = encoderFor(f);
        e->open(target, {22050, 1, 16}, {});
        writeAll(*e, s);
        EXPECT_TRUE(fs::exists(target + ".part"));
        e->abort();
        EXPECT_EQ(akc::test::TempDir::read(target), "the earlier book");
        EXPECT_FALSE(fs::exists(target + ".part"));
        // A folder that cannot hold the file (a file where the folder should be).
        dir.write("plain", "x");
        EXPECT_THROW(e->open(dir.path("plain/book.mp3"), {22050, 1, 16}, {}), UserError);
        EXPECT_FALSE(e->isOpen());
    }
    // The MP3 library refusing its record: its own result, and nothing on the disk.
    auto fields = readEncoderConfig(BuildEncoderConfig({}));
    fields.kind = 7;
    auto bad = makeMp3Encoder(lame(), writeEncoderConfig(fields));
    try {
        bad->open(dir.path("bad.mp3"), {22050, 1, 16}, {});
        ADD_FAILURE() << "a record the library refuses was taken";
    } catch (const EncoderError& e) {
        EXPECT_EQ(e.code(), BE_ERR_INVALID_FORMAT);
    }
    EXPECT_FALSE(fs::exists(dir.path("bad.mp3")));
    EXPECT_FALSE(fs::exists(dir.path("bad.mp3.part")));
}
