#pragma once
// What every engine shares: the queue of texts, a thread that synthesises them ahead of
// a thread that plays them, pause, resume, stop (purge), waiting, the running state with
// the word and sentence being spoken, the notices and the audio output (the sound
// device, its paced stand-in, or a stream). An engine adds only its synthesis
// (synthesise) and what describes it (voices, audio format, readiness).
//
// Synthesis never waits for playback: samples are kept until they are played, so a lock
// a synthesiser holds around its own calls is never held through playback or a pause.
// A synthesiser that may run far ahead (a long text, a slow program per piece) calls
// waitForRoom() between its pieces, holding no lock.
#include "core/audio/audio_sink.h"
#include "core/speech/engine.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace akc::speech {

// One text to synthesise, as the engine's settings stood when its synthesis began.
struct SynthesisJob {
    std::string text; // the caller's text (UTF-8)
    bool xml = false; // it carries <silence/> and <phoneme/> markup
    std::string voice;
    int rate = 0;
    AudioFormat format;
};

// Where a synthesiser hands what it makes, on the synthesising thread.
class SynthesisOutput {
public:
    virtual ~SynthesisOutput() = default;
    // Samples in order (interleaved 16-bit in the job's format); false when the text has
    // been stopped: the synthesiser returns then.
    virtual bool samples(const std::int16_t* data, std::size_t count) = 0;
    // count zero samples (kept as a count, however long); false when stopped.
    virtual bool silence(std::uint64_t count) = 0;
    // The word of the caller's text (character positions) that starts sounding at
    // `sample`, counted from the text's first sample.
    virtual void word(std::uint64_t sample, std::size_t userCharPos, std::size_t userCharLen) = 0;
    // Samples handed over so far.
    virtual std::uint64_t position() const = 0;
    // The text was stopped (Stop, a purge, the engine ending); thread-safe.
    virtual bool stopped() const = 0;
    // Why something was read otherwise than written; the engine tells the first one once.
    virtual void notice(const std::string& text) = 0;
    // Waits while more than the engine's look-ahead is synthesised and not yet played;
    // false when stopped. Call it holding no lock another engine call may need.
    virtual bool waitForRoom() = 0;
};

class QueuedEngine : public Engine {
public:
    struct Options {
        bool useSoundDevice = true; // false: always the paced stand-in
    };
    ~QueuedEngine() override;
    QueuedEngine(const QueuedEngine&) = delete;
    QueuedEngine& operator=(const QueuedEngine&) = delete;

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
    std::string takeError() override;
    void setAudioOutputStream(std::shared_ptr<AudioSink> sink) override;
    std::shared_ptr<AudioSink> audioOutputStream() const override;
    std::optional<std::string> soundDeviceNotice() override;
    bool prepareAudioFormat(const std::function<bool()>& stopped) override;

    // Seconds of samples synthesised ahead of playback before waitForRoom() waits.
    static constexpr int kLookAheadSeconds = 30;

protected:
    QueuedEngine(Options options, std::string defaultVoice);

    // Synthesises job.text into out; false when it was stopped. A fault of the
    // synthesiser is thrown as UserError: speech stops, everything queued is dropped,
    // and takeError() tells the message.
    virtual bool synthesise(const SynthesisJob& job, SynthesisOutput& out) = 0;
    // False: Speak queues nothing (the synthesiser could not start).
    virtual bool ready() const { return true; }
    // False while audioFormat() would have to run something to learn it; the
    // synthesising thread then learns it before a text, ending when `stopped` says so.
    virtual bool audioFormatKnown() const { return true; }
    virtual void learnAudioFormat(const std::function<bool()>& /*stopped*/) {}
    // Called on the synthesising thread when it ends (the engine is destroyed).
    virtual void synthesisThreadEnding() {}
    // Called on the synthesising thread, between texts, after a purge stopped speech
    // (Stop): a long-running helper process ends here.
    virtual void purged() {}

    // Every subclass calls this first in its destructor: the threads end before the
    // subclass's members go.
    void shutdown();

private:
    struct Job;
    struct Text;
    struct Piece;
    class Output;
    class Player;
    friend class Output;
    friend class Player;

    void ensureStartedLocked();
    void synthesisLoop();
    void playbackLoop();
    void synthesiseJob(Job job);
    void failLocked(const std::string& message);
    AudioSink* deviceSinkLocked(const AudioFormat& format);
    bool idleLocked() const;

    Options m_options;
    mutable std::mutex m_mu;
    std::condition_variable m_changed; // anything the threads or waiters look at
    std::deque<Job> m_queue;
    std::deque<Piece> m_pieces;          // synthesised, waiting to be played
    std::uint64_t m_bufferedSamples = 0; // in m_pieces
    std::uint64_t m_generation = 0;      // bumped by a purge: older texts stop
    bool m_synthesising = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_quit = false;
    bool m_started = false;
    bool m_purged = false; // purged() is due
    SpeechStatus m_status;
    std::string m_notice;
    bool m_noticeGiven = false;
    std::string m_error;
    std::string m_voice;
    int m_rate = 0;
    std::shared_ptr<AudioSink> m_stream;
    std::unique_ptr<AudioSink> m_device;
    bool m_deviceTried = false;
    std::string m_deviceNotice;
    std::thread m_synthThread;
    std::thread m_playThread;
};

} // namespace akc::speech
