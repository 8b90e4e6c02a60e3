/*
 * Takes speech samples in real time, either through a sound device opened with pcaudiolib or
 * through a clock that only paces the writer. Opening the device fixes its format and hands the
 * handle to a sink that closes it on destruction; a failure gives null and a reason. The silent
 * sink times samples from the first write after each restart, so a stop or pause begins a fresh
 * count.
 */
#include "core/audio/audio_sink.h"

#include <pcaudiolib/audio.h>

#include <thread>

namespace akc::speech {

void NullPacedSink::begin(const AudioFormat& format) {
    m_format = format;
    restart();
}

void NullPacedSink::restart() {
    m_running = false;
    m_samples = 0;
}

void NullPacedSink::write(const std::int16_t* /*samples*/, std::size_t count) {
    if (!m_running) {
        m_start = std::chrono::steady_clock::now();
        m_running = true;
    }
    m_samples += count / static_cast<std::size_t>(m_format.channels > 0 ? m_format.channels : 1);
    const auto due =
        std::chrono::microseconds(m_samples * 1000000ULL / static_cast<std::uint64_t>(m_format.sampleRate));
    // The deadline is measured from m_start, not per block, so time spent on synthesis does not
    // add up: at 22050 Hz mono, 11025 samples are due after 500 ms, and a late write returns at
    // once.
    std::this_thread::sleep_until(m_start + due);
}

namespace {

class PcAudioSink : public AudioSink {
public:
    explicit PcAudioSink(audio_object* object) : m_object(object) {}
    ~PcAudioSink() override {
        audio_object_close(m_object);
        audio_object_destroy(m_object);
    }
    void begin(const AudioFormat& /*format*/) override {}
    void write(const std::int16_t* samples, std::size_t count) override {
        // The device takes a length in bytes, two for each 16-bit sample.
        audio_object_write(m_object, samples, count * sizeof(std::int16_t));
    }
    void drain() override { audio_object_drain(m_object); }
    void flush() override { audio_object_flush(m_object); }
    bool realTime() const override { return true; }

private:
    audio_object* m_object;
};

} // namespace

std::unique_ptr<AudioSink> openSoundDevice(const AudioFormat& format, std::string& whyNot) {
    audio_object* object = create_audio_device_object(nullptr, "akcentum", "Акцентум");
    if (!object) {
        whyNot = "нет звуковой системы";
        return nullptr;
    }
    int error =
        audio_object_open(object, AUDIO_OBJECT_FORMAT_S16LE, static_cast<std::uint32_t>(format.sampleRate),
                          static_cast<std::uint8_t>(format.channels));
    if (error != 0) {
        const char* text = audio_object_strerror(object, error);
        // The text is copied before the object that supplied it is destroyed.
        whyNot = text ? text : "ошибка " + std::to_string(error);
        audio_object_destroy(object);
        return nullptr;
    }
    return std::make_unique<PcAudioSink>(object);
}

} // namespace akc::speech
