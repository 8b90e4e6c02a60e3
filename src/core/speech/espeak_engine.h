#pragma once
// The speech engine over libespeak-ng. Texts are queued and synthesised on a thread of
// the engine's own; the samples go to the sound device in real time (or, without one,
// to a stand-in that keeps the same pace) or to a stream set by the caller.
#include "core/speech/audio_sink.h"
#include "core/speech/engine.h"
#include "core/speech/stress.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace akc::speech {

class EspeakEngine : public Engine {
public:
    struct Options {
        bool useSoundDevice = true; // false: always the paced stand-in
    };
    // Without voice data the engine has no voices and speaks nothing (see initError()).
    EspeakEngine();
    explicit EspeakEngine(Options options);
    ~EspeakEngine() override;
    EspeakEngine(const EspeakEngine&) = delete;
    EspeakEngine& operator=(const EspeakEngine&) = delete;

    std::vector<VoiceInfo> GetVoices() const override;
    bool setVoice(const std::string& id) override;
    std::string voice() const override;
    void setRate(int rate) override;
    int rate() const override;
    void Speak(std::string_view text, int flags) override;
    void Pause() override;
    void Resume() override;
    bool paused() const override;
    bool WaitUntilDone(int timeoutMs) override;
    SpeechStatus Status() const override;
    std::string takeNotice() override;
    void setAudioOutputStream(std::shared_ptr<AudioSink> sink) override;
    std::shared_ptr<AudioSink> audioOutputStream() const override;
    AudioFormat audioFormat() const override;

    // Opens the sound device if not yet tried; a one-line notice when there is none
    // (speech then keeps its pace in silence), empty otherwise.
    std::string soundDeviceNotice();
    // Why espeak-ng could not start; empty when it did.
    std::string initError() const;

private:
    struct Job;
    class Utterance;
    friend class Utterance;

    void run();
    void speakJob(const Job& job);
    AudioSink* deviceSinkLocked();

    Options m_options;
    mutable std::mutex m_mu;
    std::condition_variable m_wake; // work queued, resumed, quitting
    std::condition_variable m_done; // the queue ran dry
    std::deque<Job> m_queue;
    std::uint64_t m_generation = 0; // bumped by a purge: older jobs stop
    bool m_busy = false;
    bool m_paused = false;
    bool m_quit = false;
    SpeechStatus m_status;
    std::string m_notice;
    bool m_noticeGiven = false;
    std::string m_voice = "ru";
    int m_rate = 0;
    std::shared_ptr<AudioSink> m_stream;
    std::unique_ptr<AudioSink> m_device;
    bool m_deviceTried = false;
    std::string m_deviceNotice;
    std::unique_ptr<StressRewriter> m_stress;
    std::thread m_worker;
};

} // namespace akc::speech
