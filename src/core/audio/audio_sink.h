#pragma once
// Where synthesised samples go. The sound device and its stand-in without a device
// take them in real time; a file stream takes them as fast as they come.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace akc::speech {

struct AudioFormat {
    int sampleRate = 22050;
    int channels = 1;
    int bitsPerSample = 16;
};

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Called on the engine's thread, so neither may throw.
    // Called once per text before its first samples.
    virtual void begin(const AudioFormat& format) = 0;
    // Blocks about as long as the samples take to play when realTime().
    virtual void write(const std::int16_t* samples, std::size_t count) = 0;
    // The text has ended: let what was written play out.
    virtual void drain() {}
    // Speech was stopped: drop what was written and not yet played.
    virtual void flush() {}
    // Speech pauses here; the next write continues after the pause.
    virtual void pauseGap() {}
    virtual bool realTime() const = 0;
};

// No sound device: keeps the samples' real-time pace and discards them, so that
// reading, pausing and stopping behave as with a device.
class NullPacedSink : public AudioSink {
public:
    void begin(const AudioFormat& format) override;
    void write(const std::int16_t* samples, std::size_t count) override;
    void flush() override { restart(); }
    void pauseGap() override { restart(); }
    bool realTime() const override { return true; }

private:
    void restart();
    AudioFormat m_format;
    std::chrono::steady_clock::time_point m_start{};
    std::uint64_t m_samples = 0;
    bool m_running = false;
};

// Takes samples as fast as they come and keeps none (measuring synthesis speed).
class DiscardSink : public AudioSink {
public:
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t*, std::size_t count) override { m_samples += count; }
    bool realTime() const override { return false; }
    std::uint64_t samples() const { return m_samples; }

private:
    std::uint64_t m_samples = 0;
};

// The sound device through pcaudiolib; null with `whyNot` filled when none opens.
std::unique_ptr<AudioSink> openSoundDevice(const AudioFormat& format, std::string& whyNot);

} // namespace akc::speech
