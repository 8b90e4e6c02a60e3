#pragma once
// PCM WAV files with the plain 44-byte header, the tags in a "LIST"/"INFO" chunk after
// the samples. The writer is the WAV encoder: it streams
// samples to "name.part" beside the target and renames it over the target on close, so
// a failed or abandoned recording never leaves a broken file under the final name.
#include "core/audio/audio_encoder.h"
#include "core/audio/audio_sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace akc::speech {

constexpr std::size_t kWavHeaderBytes = 44;

// The 44-byte header for dataBytes bytes of PCM samples.
std::string wavHeader(const AudioFormat& format, std::uint32_t dataBytes);

class WavWriter {
public:
    // Throws UserError when the file cannot be created.
    WavWriter(std::string path, const AudioFormat& format);
    ~WavWriter(); // closes; errors are dropped there, call close() to see them
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Throws UserError when the disk refuses the samples.
    void write(const std::int16_t* samples, std::size_t count);
    // Completes the header and puts the file in place. Throws UserError on failure.
    void close();
    // Drops the file (a recording the user stopped, say).
    void discard();

    const std::string& path() const { return m_path; }
    const AudioFormat& format() const { return m_format; }
    std::uint64_t dataBytes() const;
    double seconds() const { return m_encoder->seconds(); }

private:
    std::string m_path;
    AudioFormat m_format;
    std::unique_ptr<AudioEncoder> m_encoder;
};

// The engine's output into a WAV file; the format is the engine's own, known at the
// first text. Closing it (or the last reference going) finishes the file.
class WavFileSink : public AudioSink {
public:
    explicit WavFileSink(std::string path) : m_path(std::move(path)) {}
    // Creates the file now, on the caller's thread. Throws UserError when it cannot be.
    void open(const AudioFormat& format);
    void begin(const AudioFormat& format) override;
    void write(const std::int16_t* samples, std::size_t count) override;
    bool realTime() const override { return false; }
    // Writes the file (an empty one when nothing was spoken). Throws UserError.
    void close(const AudioFormat& format = {});
    // Leaves no file (the speech failed); the file of that name is left as it was.
    void discard();
    double seconds() const { return m_writer ? m_writer->seconds() : 0.0; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<WavWriter> m_writer;
    std::string m_error; // a failed write, kept for close()
};

struct WavInfo {
    AudioFormat format;
    std::uint32_t riffSize = 0;   // at offset 4
    std::uint32_t dataBytes = 0;  // as the header says
    std::uint64_t dataOffset = 0; // where the samples start
};

// The 44-byte header of a 16-bit PCM WAV file; nullopt when the bytes are not one.
std::optional<WavInfo> parseWavHeader(std::string_view first44Bytes);
// Reads the header of a PCM WAV file; throws UserError when it is not one.
WavInfo readWavInfo(const std::string& path);

} // namespace akc::speech
