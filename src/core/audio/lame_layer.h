#pragma once
// The MP3 encoder layer: the four stream entry points the recording drives
// (beInitStream, beEncodeChunk, beDeinitStream, beCloseStream), taking the 331-byte
// configuration record, implemented over libmp3lame loaded at run time. The program
// works without the library: recording to WAV goes on, the MP3 choice is hidden.
#include "core/audio/encoder_config.h"

#include <cstdint>
#include <memory>
#include <string>

namespace akc::speech {

inline constexpr const char* LameLibraryName = "libmp3lame.so.0";

// Results of the entry points: 0 is success.
enum BeError : int {
    BE_ERR_SUCCESSFUL = 0,
    BE_ERR_INVALID_FORMAT = 1,
    BE_ERR_INVALID_FORMAT_PARAMETERS = 2,
    BE_ERR_NO_MORE_HANDLES = 3,
    BE_ERR_INVALID_HANDLE = 4,
    BE_ERR_BUFFER_TOO_SMALL = 5,
    BE_ERR_ENCODING = 6,
};

using BeStream = std::uintptr_t;

class LameLibrary {
public:
    enum class LoadResult { Loaded, Missing, Unloadable, EntryPointMissing };

    LameLibrary();
    ~LameLibrary();
    LameLibrary(const LameLibrary&) = delete;
    LameLibrary& operator=(const LameLibrary&) = delete;

    // Loads the library by its name (the system's search path, or a path).
    LoadResult load(const std::string& name = LameLibraryName);
    void unload();
    bool loaded() const;
    const std::string& name() const { return m_name; }
    // The loader's own text for the last failure.
    const std::string& loaderError() const { return m_loaderError; }

    int beInitStream(const EncoderConfig& config, unsigned long* samplesPerChunk,
                     unsigned long* outBufferSize, BeStream* stream);
    // samples: 16-bit samples, interleaved for stereo; count is the number of samples.
    int beEncodeChunk(BeStream stream, unsigned long count, const std::int16_t* samples, std::uint8_t* out,
                      unsigned long* written);
    int beDeinitStream(BeStream stream, std::uint8_t* out, unsigned long* written);
    // After beDeinitStream of a stream whose record asks for the VBR header: the Xing/LAME
    // info frame (exact length, encoder delay and padding) that belongs over the stream's
    // first frame. written 0 when the stream has none.
    int beGetInfoFrame(BeStream stream, std::uint8_t* out, unsigned long size, unsigned long* written);
    int beCloseStream(BeStream stream);

    struct Api;

private:
    std::unique_ptr<Api> m_api;
    void* m_handle = nullptr;
    std::string m_name;
    std::string m_loaderError;
};

} // namespace akc::speech
