// The 331-byte MP3 configuration record as the encoder layer takes it: the record read
// from the input's bytes, and the record built from page choices the settings file
// holds (any integers there). Fields write and read back unchanged; a stream that opens
// encodes a chunk within the buffer size it announced, and is flushed and closed.
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "fuzz_support.h"
#include "lame_support.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace akc::speech;

namespace {

bool sameFields(const EncoderConfigFields& a, const EncoderConfigFields& b) {
    return writeEncoderConfig(a) == writeEncoderConfig(b);
}

// Returns whether the stream opened.
bool encodeOnce(const EncoderConfig& record) {
    LameLibrary* library = akc::fuzz::loadedLame();
    if (!library)
        return false;
    unsigned long samplesPerChunk = 0, outSize = 0;
    BeStream stream = 0;
    if (library->beInitStream(record, &samplesPerChunk, &outSize, &stream) != BE_ERR_SUCCESSFUL)
        return false;
    AKC_FUZZ_CHECK(samplesPerChunk > 0 && samplesPerChunk <= 1u << 16 && outSize >= samplesPerChunk);
    std::vector<std::int16_t> samples(samplesPerChunk);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) / 7.0));
    std::vector<std::uint8_t> out(outSize);
    unsigned long written = 0;
    for (int chunk = 0; chunk < 3; ++chunk) {
        AKC_FUZZ_CHECK(library->beEncodeChunk(stream, samplesPerChunk, samples.data(), out.data(),
                                              &written) == BE_ERR_SUCCESSFUL);
        AKC_FUZZ_CHECK(written <= outSize);
    }
    AKC_FUZZ_CHECK(library->beDeinitStream(stream, out.data(), &written) == BE_ERR_SUCCESSFUL);
    AKC_FUZZ_CHECK(written <= outSize);
    AKC_FUZZ_CHECK(library->beCloseStream(stream) == BE_ERR_SUCCESSFUL);
    AKC_FUZZ_CHECK(library->beCloseStream(stream) == BE_ERR_INVALID_HANDLE);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The record as given (short input padded with zeros).
    EncoderConfig record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));
    const EncoderConfigFields fields = readEncoderConfig(record);
    AKC_FUZZ_CHECK(sameFields(readEncoderConfig(writeEncoderConfig(fields)), fields));
    encodeOnce(record);

    // The page's choices as the settings file may hold them.
    auto pick = [&](std::size_t i) {
        return i < size ? static_cast<int>(static_cast<std::int8_t>(data[i])) : 0;
    };
    Mp3Settings s;
    s.sampleRateIndex = pick(0);
    s.channelsIndex = pick(1);
    s.modeIndex = pick(2);
    s.bitrateIndex = pick(3);
    s.bitrateMaxIndex = pick(4);
    s.vbrQuality = pick(5);
    s.qualityIndex = pick(6);
    EncoderConfigFields built = readEncoderConfig(BuildEncoderConfig(s));
    AKC_FUZZ_CHECK(built.kind == 256 && built.size == EncoderConfigSize);
    // Whatever the settings say, the record they build opens a stream once the
    // conversion has put in the recording's rate and channels, as it always does.
    built.inSampleRate = 22050;
    built.mode = pick(7) & 1 ? 3 : 0;
    AKC_FUZZ_CHECK(!akc::fuzz::loadedLame() || encodeOnce(writeEncoderConfig(built)));
    return 0;
}
