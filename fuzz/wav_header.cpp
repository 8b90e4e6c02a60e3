// A WAV file as the MP3 conversion reads it: the 44-byte header (readWavInfo, the same
// parse EncodeWavToMP3 does), then, when libmp3lame is on the machine, the conversion
// itself with the page's default settings. Only UserError leaves; a header that parses
// describes 16-bit PCM; a conversion ends with a result, never "running".
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/audio/mp3_encode.h"
#include "core/audio/wav_writer.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "fuzz_support.h"
#include "lame_support.h"

#include <cstdint>

using namespace akc;
using namespace akc::speech;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string wav = fuzz::writeScratch("part.wav", data, size);
    try {
        const WavInfo info = readWavInfo(wav);
        AKC_FUZZ_CHECK(info.format.bitsPerSample == 16 && info.format.channels > 0);
        AKC_FUZZ_CHECK(info.dataOffset == 44);
    } catch (const UserError&) {
    }
    LameLibrary* library = fuzz::loadedLame();
    if (!library)
        return 0;
    int result = 12345;
    try {
        EncodeWavToMP3(*library, wav, fuzz::scratchPath("part.mp3"), BuildEncoderConfig(Mp3Settings{}),
                       nullProgress(), false, result);
    } catch (const UserError&) {
        AKC_FUZZ_CHECK(result != 0);
        return 0;
    }
    AKC_FUZZ_CHECK(result != EncodeRunning && result != 12345);
    return 0;
}
