#pragma once
// The speech engine as the reading and recording code see it: voices, voice, rate,
// asynchronous speaking with the purge and XML flags, pause, resume, waiting, the
// running state with the sentence and word being spoken, and the audio output
// (the sound device, or a stream such as a WAV file).
#include "core/audio/audio_sink.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc::speech {

struct VoiceInfo {
    std::string id;          // what setVoice takes ("ru", "ru+Alex")
    std::string description; // the name shown to the user
};

enum class RunningState { Done = 1, IsSpeaking = 2 };

// Flags of Speak, with the values callers of the old automation interface pass.
namespace SpeakFlags {
constexpr int Default = 0;          // synchronous, plain text
constexpr int Async = 1;            // return at once
constexpr int PurgeBeforeSpeak = 2; // drop everything queued or being spoken first
constexpr int IsXML = 8;            // the text carries <silence/> and <phoneme/> markup
} // namespace SpeakFlags

// Positions count characters (code points, CR LF = 2) of the text handed to the
// last Speak that has started to sound, not of what the synthesiser was given.
struct SpeechStatus {
    RunningState runningState = RunningState::Done;
    std::size_t inputSentenceCharPos = 0;
    std::size_t inputSentenceCharLen = 0;
    std::size_t inputWordCharPos = 0;
    std::size_t inputWordCharLen = 0;
};

constexpr int kMinRate = -10;
constexpr int kMaxRate = 10;

class Engine {
public:
    virtual ~Engine() = default;

    virtual std::vector<VoiceInfo> GetVoices() const = 0;
    // An id of GetVoices(); false (voice unchanged) when the engine does not know it.
    virtual bool setVoice(const std::string& id) = 0;
    virtual std::string voice() const = 0;
    // -10 (slowest) ... 10 (fastest), 0 the engine's normal rate; clamped. Applies
    // from the next text spoken.
    virtual void setRate(int rate) = 0;
    virtual int rate() const = 0;

    // Speaks UTF-8 text. Without Async it returns when the text has been spoken; with
    // PurgeBeforeSpeak and an empty text it only stops speech at once.
    virtual void Speak(std::string_view text, int flags) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool paused() const = 0;
    // Waits until everything queued has been spoken; timeoutMs < 0 waits without limit.
    // True when done.
    virtual bool WaitUntilDone(int timeoutMs) = 0;
    virtual SpeechStatus Status() const = 0;
    // Why something of a text spoken was read otherwise than it was written (a
    // pronunciation the synthesiser cannot take), told once per engine: returned by
    // the first call after it happened, empty otherwise.
    virtual std::string takeNotice() = 0;
    // Why speech stopped on a fault of the synthesiser (a speech program that failed):
    // returned by the first call after it happened, empty otherwise. Everything queued
    // then was dropped.
    virtual std::string takeError() { return {}; }

    // Where the audio goes from the next text on: a stream (no real-time pacing), or
    // the sound device when null.
    virtual void setAudioOutputStream(std::shared_ptr<AudioSink> sink) = 0;
    virtual std::shared_ptr<AudioSink> audioOutputStream() const = 0;
    virtual AudioFormat audioFormat() const = 0;
    // Learns the audio format where that means running the voice (a speech program's
    // first run), ended early when `stopped` says so; false when it was. A recording asks
    // first, so that its Stop is answered during that run too.
    virtual bool prepareAudioFormat(const std::function<bool()>& /*stopped*/) { return true; }

    // Opens the sound device if not yet tried; a one-line notice when there is none
    // (speech then keeps its pace in silence), empty otherwise. Nothing yet while the
    // engine still has to learn its audio format (a speech program's first run, made on
    // the engine's own thread at its first text): the caller asks again later.
    virtual std::optional<std::string> soundDeviceNotice() { return std::string(); }
    // Why the synthesiser could not start; empty when it did.
    virtual std::string initError() const { return {}; }
};

} // namespace akc::speech
