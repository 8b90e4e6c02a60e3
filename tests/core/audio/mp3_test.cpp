// The MP3 configuration record, the encoder layer over libmp3lame and the WAV to MP3
// conversion, on generated WAV files.
#include "audio_fixtures.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/audio/mp3_encode.h"
#include "core/audio/wav_writer.h"
#include "core/text/error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

using namespace akc;
using namespace akc::speech;
using akc::speech::test::lame;

namespace {

// A path that cannot be opened gives an empty string rather than an error, so a missing file shows
// up as a failed size or sync check in the caller.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Appends the low bytes of v, lowest first, as RIFF fields are stored: 22050 is 0x5622, so four
// bytes come out as 22 56 00 00. The shift works on an unsigned value, and bytes must not pass 4.
void putLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV with a 44-byte header holding a tone.
std::string makeWav(std::uint32_t rate, std::uint16_t channels, double seconds) {
    // A fraction of a frame is cut off, so the header sizes below and the sample loop work from
    // the same whole number: 16000 Hz for 0.01 s is 160 frames.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t data = frames * channels * 2;
    std::string w = "RIFF";
    // The RIFF size leaves out its own 8 bytes, "RIFF" and the size field: 44 - 8 = 36 header
    // bytes plus the samples.
    putLe(w, 36 + data, 4);
    w += "WAVEfmt ";
    putLe(w, 16, 4);
    putLe(w, 1, 2);
    putLe(w, channels, 2);
    putLe(w, rate, 4);
    // Bytes per second, then bytes per frame. For 22050 Hz mono these are 44100 and 2; for stereo
    // both double.
    putLe(w, rate * channels * 2, 4);
    putLe(w, channels * 2u, 2);
    putLe(w, 16, 2);
    w += "data";
    putLe(w, data, 4);
    // The samples are interleaved by channel, and the second channel has twice the frequency of
    // the first, so the two sides of a stereo file differ. The cast through int16_t and uint16_t
    // keeps the two's complement bits of negative samples.
    for (std::uint32_t i = 0; i < frames; ++i)
        for (std::uint16_t c = 0; c < channels; ++c)
            putLe(w,
                  static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.05 * (c + 1)))),
                  2);
    return w;
}

// The arguments are positions in the settings lists, not values: rate 4 is 22050 Hz, 7 is 44100 Hz
// and 8 is 48 kHz, while bitrate 7 is 64 kbit/s and 17 is 320. The other settings keep their
// defaults.
Mp3Settings settingsAt(int rateIndex, int modeIndex, int bitrateIndex) {
    Mp3Settings s;
    s.sampleRateIndex = rateIndex;
    s.modeIndex = modeIndex;
    s.bitrateIndex = bitrateIndex;
    return s;
}

// Keeps what the conversion reports, in order, and can play a user pressing Stop after a set
// number of checks.
struct RecordingProgress : Progress {
    std::vector<std::int64_t> positions;
    std::vector<std::string> texts;
    // Below zero means no Stop at all; the checks are then not even counted.
    int cancelAfterSteps = -1;
    // Changed inside the const cancelled(), hence mutable.
    mutable int checks = 0;
    void status(const std::string& t) override { texts.push_back(t); }
    void setPosition(std::int64_t v) override { positions.push_back(v); }
    // With cancelAfterSteps at 10 the first ten calls answer false and the eleventh answers true,
    // as does any later one.
    bool cancelled() const override { return cancelAfterSteps >= 0 && ++checks > cancelAfterSteps; }
};

// The frame header of an MP3 stream: sync, MPEG version and channel mode of frame 1.
struct FrameInfo {
    bool sync = false;
    int version = -1;     // 3: MPEG-1, 2: MPEG-2
    int channelMode = -1; // 3: mono
};
// Looks at byte 0 alone and does not search for a frame, so it suits streams that start directly
// with one. Traced for a second byte of 0xF3: the top three bits are set, which completes the
// sync, and (0xF3 >> 3) & 3 is 2, MPEG-2; 0xFB would give 3, MPEG-1.
FrameInfo firstFrame(const std::string& mp3) {
    FrameInfo f;
    // Too short for a header: the defaults stay, with sync false and both numbers at -1.
    if (mp3.size() < 4)
        return f;
    const auto b1 = static_cast<unsigned char>(mp3[1]), b3 = static_cast<unsigned char>(mp3[3]);
    f.sync = static_cast<unsigned char>(mp3[0]) == 0xFF && (b1 & 0xE0) == 0xE0;
    f.version = (b1 >> 3) & 3;
    f.channelMode = b3 >> 6;
    return f;
}

} // namespace

// Runs settings through BuildEncoderConfig and reads the record back into named fields. Version 1
// stands for MPEG-1 and 0 for MPEG-2. Only the constant bitrate rows have vbr at 0, the others
// have -1, and a bitrate the MPEG version lacks is replaced by 128.
TEST(EncoderConfig, FieldsFromTheSettings) {
    struct Case {
        Mp3Settings settings;
        int version, bitrate, maxBitrate, vbr, vbrMethod, abr, preset;
    };
    // Bitrate position 9 is 96 and the maximum's position 17 is 320: in this mode the record
    // carries both, as the lower and the upper bound. In the ABR row the same 96 goes to the
    // average instead, in bits per second (96000), and the bitrate field holds 32.
    Mp3Settings vbr = settingsAt(7, 2, 9);
    vbr.bitrateMaxIndex = 17;
    vbr.vbrQuality = 4;
    const Case cases[] = {
        {settingsAt(4, 0, 7), 0, 64, 160, 0, 0, 0, -1},      // 22050 Hz CBR 64
        {settingsAt(7, 0, 0), 1, 128, 320, 0, 0, 0, -1},     // 44100 Hz, 8 kbps is not MPEG-1
        {settingsAt(4, 0, 17), 0, 128, 160, 0, 0, 0, -1},    // 320 kbps is not MPEG-2
        {settingsAt(7, 1, 9), 1, 32, 320, -1, 4, 96000, -1}, // ABR 96
        {vbr, 1, 96, 320, -1, 0, 0, -1},
        {settingsAt(4, 3, 7), 0, 8, 160, -1, 0, 0, 4},      // r3mix
        {settingsAt(4, 28, 7), 0, 8, 160, -1, 0, 0, 10000}, // studio
        {settingsAt(4, -1, 7), 0, 8, 160, -1, 0, 0, -1},    // no mode chosen
    };
    for (const auto& c : cases) {
        const auto f = readEncoderConfig(BuildEncoderConfig(c.settings));
        SCOPED_TRACE(c.settings.modeIndex);
        EXPECT_EQ(f.mpegVersion, c.version);
        EXPECT_EQ(f.bitrate, c.bitrate);
        EXPECT_EQ(f.maxBitrate, c.maxBitrate);
        EXPECT_EQ(f.vbr, c.vbr);
        EXPECT_EQ(f.vbrMethod, c.vbrMethod);
        EXPECT_EQ(f.abrBitrate, c.abr);
        EXPECT_EQ(f.preset, c.preset);
        EXPECT_EQ(f.inSampleRate, static_cast<std::uint32_t>(SampleRates[c.settings.sampleRateIndex]));
        // The settings know one rate, so the record starts with input and output equal. The WAV
        // conversion later puts the recording's own rate on the input side.
        EXPECT_EQ(f.outSampleRate, f.inSampleRate);
    }
    // The case table has no column for the quality, so it is checked on its own.
    EXPECT_EQ(readEncoderConfig(BuildEncoderConfig(vbr)).vbrQuality, 4);
}

// Pins the record byte by byte, because the library reads it by offset: a field that moves would
// still survive a round trip through our own reader and writer, but not this test.
TEST(EncoderConfig, ByteLayout) {
    Mp3Settings s = settingsAt(4, 0, 7);
    s.qualityIndex = 0;
    s.channelsIndex = 2;
    const EncoderConfig r = BuildEncoderConfig(s);
    auto at = [&](std::size_t i) { return static_cast<int>(r[i]); };
    // Two bytes joined with the low one first: 256 is stored as 00 01. The rate at offset 12 is
    // read the same way from three bytes, 22 56 00 for 22050.
    EXPECT_EQ(at(0) | at(1) << 8, 256);
    EXPECT_EQ(at(4), 1);
    EXPECT_EQ(at(8) | at(9) << 8, 331);
    EXPECT_EQ(at(12) | at(13) << 8 | at(14) << 16, 22050);
    EXPECT_EQ(at(20), 1);            // joint stereo
    // The bitwise AND of four bytes is 0xFF only if each of them is 0xFF, which is -1 as a 32-bit
    // number.
    for (std::size_t i : {60u, 88u}) // not a copy, strict ISO: -1
        EXPECT_EQ(at(i) & at(i + 1) & at(i + 2) & at(i + 3), 0xFF) << i;
    // The quality takes two bytes, the second being the complement of the first: 0 gives 00 FF,
    // and 9 below gives 09 F6.
    EXPECT_EQ(at(92), 0x00);
    EXPECT_EQ(at(93), 0xFF);
    for (std::size_t i = 94; i < EncoderConfigSize; ++i)
        ASSERT_EQ(at(i), 0) << i;
    s.qualityIndex = 9;
    const EncoderConfig r9 = BuildEncoderConfig(s);
    EXPECT_EQ(r9[92], 0x09);
    EXPECT_EQ(r9[93], 0xF6);
    // Written and read back field for field.
    EXPECT_EQ(writeEncoderConfig(readEncoderConfig(r9)), r9);
}

// The first argument is the record's version field, 1 for MPEG-1 and 0 for MPEG-2. A bitrate the
// version knows comes back unchanged; anything else gives 128, including an odd value such as 33
// and a good bitrate with an unknown version.
TEST(EncoderConfig, ValidBitrate) {
    for (int kbps : {8, 16, 24, 144})
        EXPECT_EQ(ValidBitrate(1, kbps), 128) << kbps;
    for (int kbps : {192, 224, 256, 320})
        EXPECT_EQ(ValidBitrate(0, kbps), 128) << kbps;
    for (int kbps : {32, 64, 160})
        EXPECT_EQ(ValidBitrate(0, kbps), kbps) << kbps;
    for (int kbps : {32, 64, 160, 320})
        EXPECT_EQ(ValidBitrate(1, kbps), kbps) << kbps;
    EXPECT_EQ(ValidBitrate(2, 64), 128);
    EXPECT_EQ(ValidBitrate(1, 33), 128);
}

// Three ways a load can fail, each with its own result: no such file, a real library without the
// LAME functions, and a file that is not a library. The name asked for is kept after a failure.
TEST(LameLayer, MissingLibraryOrEntryPoints) {
    LameLibrary missing;
    EXPECT_EQ(missing.load("libakcentum-no-such-lame.so.0"), LameLibrary::LoadResult::Missing);
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.name(), "libakcentum-no-such-lame.so.0");
    LameLibrary other;
    EXPECT_EQ(other.load("libz.so.1"), LameLibrary::LoadResult::EntryPointMissing);
    EXPECT_FALSE(other.loaded());
    akc::test::TempDir dir;
    const auto notALibrary = dir.dir() / "libmp3lame.so.0";
    std::ofstream(notALibrary) << "not a library";
    LameLibrary broken;
    EXPECT_EQ(broken.load(notALibrary.string()), LameLibrary::LoadResult::Unloadable);
    // A call on a library that did not load must come back with an error code rather than jump
    // through an empty function pointer.
    unsigned long n = 0, size = 0;
    BeStream s = 0;
    EXPECT_NE(broken.beInitStream(BuildEncoderConfig({}), &n, &size, &s), 0);
}

TEST(LameLayer, EveryModeOfThePageStartsAStream) {
    for (int rate : {0, 4, 7, 8})
        for (int mode = 0; mode < static_cast<int>(EncoderModes.size()); ++mode) {
            unsigned long samples = 0, size = 0;
            BeStream s = 0;
            ASSERT_EQ(lame().beInitStream(BuildEncoderConfig(settingsAt(rate, mode, 7)), &samples, &size, &s),
                      0)
                << SampleRateItems[rate] << " " << EncoderModes[mode].text;
            // The library announces how many samples a chunk takes and how many bytes its output
            // may need. A caller sizes both buffers from these, so neither may be zero.
            EXPECT_GT(samples, 0u);
            EXPECT_GE(size, samples);
            // Closing without a flush is enough here, as nothing was encoded.
            EXPECT_EQ(lame().beCloseStream(s), 0);
        }
}

TEST(LameLayer, BadRecordsAndHandles) {
    EncoderConfigFields f = readEncoderConfig(BuildEncoderConfig({}));
    // The rest of the record is good, so the refusal can only come from this field.
    f.kind = 1;
    unsigned long samples = 0, size = 0, written = 0;
    BeStream s = 0;
    EXPECT_EQ(lame().beInitStream(writeEncoderConfig(f), &samples, &size, &s), BE_ERR_INVALID_FORMAT);
    std::uint8_t out[16];
    std::int16_t in[4] = {};
    // No stream was opened, so this handle belongs to nobody: encoding, flushing and closing must
    // each refuse it with the same code.
    EXPECT_EQ(lame().beEncodeChunk(12345, 4, in, out, &written), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(lame().beDeinitStream(12345, out, &written), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(lame().beCloseStream(12345), BE_ERR_INVALID_HANDLE);
}

// Found by the record fuzz target: a stream whose input rate is far below its output rate
// (here 68 Hz in, ABR) makes more output per chunk than the buffer size the layer announced,
// so every chunk failed as "buffer too small". The announced size follows the resampling.
TEST(LameLayer, UpsampledStreamFitsTheBufferItAnnounces) {
    const std::string bytes = readAll(std::filesystem::path(AKC_TEST_DATA_DIR) / "speech/upsampled_abr.bin");
    ASSERT_EQ(bytes.size(), 175u);
    EncoderConfig found{};
    std::copy(bytes.begin(), bytes.end(), found.begin());
    EncoderConfigFields chosen = readEncoderConfig(BuildEncoderConfig(settingsAt(8, 0, 17))); // 48 kHz, 320
    // 4000 Hz in and 48000 Hz out: each input sample becomes twelve output samples, so a buffer
    // sized by the input alone would be far too small.
    chosen.inSampleRate = 4000;
    for (const EncoderConfig& record : {found, writeEncoderConfig(chosen)}) {
        unsigned long samples = 0, size = 0, written = 0;
        BeStream s = 0;
        ASSERT_EQ(lame().beInitStream(record, &samples, &size, &s), 0);
        std::vector<std::int16_t> in(samples);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) / 7.0));
        // Exactly the announced size with nothing to spare, so an announcement that is too low
        // fails in the loop below.
        std::vector<std::uint8_t> out(size);
        for (int chunk = 0; chunk < 3; ++chunk) {
            ASSERT_EQ(lame().beEncodeChunk(s, samples, in.data(), out.data(), &written), 0) << chunk;
            EXPECT_GT(written, 0u);
        }
        // The flush writes the encoder's held-back frames into the same buffer, so they have to
        // fit the announced size as well. It comes before the close, which ends the handle.
        EXPECT_EQ(lame().beDeinitStream(s, out.data(), &written), 0);
        EXPECT_EQ(lame().beCloseStream(s), 0);
    }
}

TEST(EncodeWavToMP3, MonoAndStereoFollowTheRecordingNotTheSettings) {
    akc::test::TempDir dir;
    struct Case {
        std::uint16_t channels;
        int channelsIndex;
        int expectedMode;
    };
    // The settings contradict the recording in both cases: one channel with a two-channel choice
    // must give mode 3, mono, and two channels with the mono choice must give mode 0, stereo.
    for (const Case c : {Case{1, 1, 3}, Case{2, 0, 0}}) {
        const auto wav = dir.dir() / "in.wav", mp3 = dir.dir() / "out.mp3";
        std::ofstream(wav, std::ios::binary) << makeWav(22050, c.channels, 1.0);
        Mp3Settings s;
        s.channelsIndex = c.channelsIndex;
        // 99 is no result the test expects, so a conversion that leaves the variable alone fails
        // the check.
        int result = 99;
        EncodeWavToMP3(lame(), wav.string(), mp3.string(), BuildEncoderConfig(s), nullProgress(), true,
                       result);
        EXPECT_EQ(result, 0);
        const FrameInfo f = firstFrame(readAll(mp3));
        EXPECT_TRUE(f.sync);
        EXPECT_EQ(f.version, 2); // 22050 Hz is MPEG-2
        EXPECT_EQ(f.channelMode, c.expectedMode) << c.channels;
        // 1 s at 64 kbit/s is about 8 KB.
        EXPECT_GT(readAll(mp3).size(), 6000u);
        EXPECT_LT(readAll(mp3).size(), 10000u);
    }
}

TEST(EncodeWavToMP3, TheRecordingsRateGoesInTheChosenRateComesOut) {
    akc::test::TempDir dir;
    const auto wav = dir.dir() / "in.wav", mp3 = dir.dir() / "out.mp3";
    std::ofstream(wav, std::ios::binary) << makeWav(22050, 1, 2.0);
    int result = 99;
    EncodeWavToMP3(lame(), wav.string(), mp3.string(), BuildEncoderConfig(settingsAt(7, 0, 7)),
                   nullProgress(), true,
                   result); // "44100 Hz" chosen
    ASSERT_EQ(result, 0);
    const std::string bytes = readAll(mp3);
    const FrameInfo f = firstFrame(bytes);
    ASSERT_TRUE(f.sync);
    // If the input rate were also taken as 44100 Hz, two seconds of sound would pass as one, and
    // only the size check below would notice.
    EXPECT_EQ(f.version, 3);                                       // MPEG-1
    EXPECT_EQ((static_cast<unsigned char>(bytes[2]) >> 2) & 3, 0); // 44100 Hz
    // 2 s at 64 kbit/s: about 16 KB, not the 8 KB of a stream playing twice as fast.
    EXPECT_GT(bytes.size(), 14000u);
    EXPECT_LT(bytes.size(), 19000u);
}

TEST(EncodeWavToMP3, ProgressFollowsTheBytesAndStopEndsEarly) {
    akc::test::TempDir dir;
    const auto wav = dir.dir() / "long.wav", mp3 = dir.dir() / "long.mp3";
    std::ofstream(wav, std::ios::binary) << makeWav(22050, 1, 60.0);
    RecordingProgress bar;
    int result = 99;
    EncodeWavToMP3(lame(), wav.string(), mp3.string(), BuildEncoderConfig({}), bar, true, result);
    EXPECT_EQ(result, 0);
    ASSERT_GE(bar.positions.size(), 3u);
    // The last entry is left out of the order check, because the bar goes back to 0 when the
    // conversion ends.
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end() - 1));
    EXPECT_GE(bar.positions[bar.positions.size() - 2], 95);
    EXPECT_EQ(bar.positions.back(), 0); // reset at the end
    const auto whole = readAll(mp3).size();

    RecordingProgress status;
    // With false in place of true the progress goes out as status text ending in a percentage, not
    // as bar positions.
    EncodeWavToMP3(lame(), wav.string(), mp3.string(), BuildEncoderConfig({}), status, false, result);
    ASSERT_FALSE(status.texts.empty());
    // A search from the back limited to position 0 is a test for how the text starts: it gives 0
    // on a match and npos otherwise.
    EXPECT_EQ(status.texts.front().rfind("Преобразование в " + mp3.string() + " ", 0), 0u);
    EXPECT_EQ(status.texts.front().back(), '%');

    RecordingProgress stop;
    // A minute of sound takes far more than ten steps, so the Stop falls early. The file so far is
    // kept and starts with a good frame.
    stop.cancelAfterSteps = 10;
    EncodeWavToMP3(lame(), wav.string(), mp3.string(), BuildEncoderConfig({}), stop, true, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(firstFrame(readAll(mp3)).sync);
    EXPECT_LT(readAll(mp3).size(), whole / 4);
}

TEST(EncodeWavToMP3, FilesThatCannotBeOpenedOrRead) {
    akc::test::TempDir dir;
    const auto wav = dir.dir() / "in.wav";
    std::ofstream(wav, std::ios::binary) << makeWav(22050, 1, 0.2);
    int result = 99;
    EncodeWavToMP3(lame(), (dir.dir() / "none.wav").string(), (dir.dir() / "a.mp3").string(),
                   BuildEncoderConfig({}), nullProgress(), true, result);
    EXPECT_EQ(result, EncodeWavNotOpened);
    // The input is opened before the output is created, so a missing recording leaves no empty MP3
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.dir() / "a.mp3"));
    EncodeWavToMP3(lame(), wav.string(), (dir.dir() / "no" / "a.mp3").string(), BuildEncoderConfig({}),
                   nullProgress(), true, result);
    EXPECT_EQ(result, EncodeMp3NotCreated);
    // A file that is no WAV, and one cut short of what its header says.
    std::ofstream(dir.dir() / "text.wav") << "просто текст, а не звук, но длиннее сорока четырёх байт";
    // A file that opens but has no WAV header is reported by an exception, unlike the two failures
    // above, which come back as result codes.
    EXPECT_THROW(EncodeWavToMP3(lame(), (dir.dir() / "text.wav").string(), (dir.dir() / "b.mp3").string(),
                                BuildEncoderConfig({}), nullProgress(), true, result),
                 UserError);
    std::string cut = makeWav(22050, 1, 1.0);
    // 44144 bytes become 22073, which leaves 22029 of the 44100 sample bytes the header promises.
    // The number is odd, so the file also ends inside a sample; what is there is still converted.
    cut.resize(cut.size() / 2 + 1);
    std::ofstream(dir.dir() / "cut.wav", std::ios::binary) << cut;
    EncodeWavToMP3(lame(), (dir.dir() / "cut.wav").string(), (dir.dir() / "c.mp3").string(),
                   BuildEncoderConfig({}), nullProgress(), true, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(firstFrame(readAll(dir.dir() / "c.mp3")).sync);
}

TEST(WavHeader, ReadsThePcmHeaderAndRefusesOthers) {
    // 160 frames of two 16-bit channels are 640 sample bytes, so the file has 684 bytes and the
    // RIFF size must read 676.
    const std::string w = makeWav(16000, 2, 0.01);
    const auto h = parseWavHeader(w.substr(0, 44));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->format.channels, 2);
    EXPECT_EQ(h->format.sampleRate, 16000);
    EXPECT_EQ(h->dataBytes, w.size() - 44);
    EXPECT_EQ(h->riffSize, w.size() - 8);
    // The offsets of the four marks "RIFF", "WAVE", "fmt " and "data"; spoiling one letter of any
    // of them must be enough for a refusal.
    for (std::size_t at : {0u, 8u, 12u, 36u}) {
        std::string bad = w.substr(0, 44);
        bad[at] = 'X';
        EXPECT_FALSE(parseWavHeader(bad)) << at;
    }
    // One byte short of a full header.
    EXPECT_FALSE(parseWavHeader(w.substr(0, 43)));
}
