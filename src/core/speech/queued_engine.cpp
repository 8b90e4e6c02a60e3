/*
 * Accepts texts and controls for speech that two background threads synthesise and play. Speak
 * queues a text together with the current generation and audio stream; the threads start with the
 * first text. A purge interrupts nothing directly: it raises m_generation, which marks older texts
 * as stale. m_mu guards the shared state, m_changed wakes whoever waits on it, and methods ending
 * in Locked expect the caller to hold m_mu.
 */
#include "core/speech/queued_engine.h"

#include "core/speech/queued_engine_pieces.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace akc::speech {

QueuedEngine::QueuedEngine(Options options, std::string defaultVoice)
    : m_options(options), m_voice(std::move(defaultVoice)) {}

QueuedEngine::~QueuedEngine() {
    shutdown();
}

// Can run twice, from a subclass's destructor and again from this one; joinable() makes the second
// pass harmless. The joins come after the lock is released, because the threads need m_mu to
// finish.
void QueuedEngine::shutdown() {
    {
        std::lock_guard lock(m_mu);
        m_quit = true;
        ++m_generation;
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_synthThread.joinable())
        m_synthThread.join();
    if (m_playThread.joinable())
        m_playThread.join();
}

void QueuedEngine::ensureStartedLocked() {
    if (m_started || m_quit)
        return;
    m_started = true;
    m_synthThread = std::thread([this] { synthesisLoop(); });
    m_playThread = std::thread([this] { playbackLoop(); });
}

bool QueuedEngine::setVoice(const std::string& id) {
    // GetVoices() belongs to the subclass and is called without m_mu, which is not recursive: an
    // override that called voice() would otherwise deadlock. An unknown id leaves the voice as it
    // was.
    const auto voices = GetVoices();
    if (std::none_of(voices.begin(), voices.end(), [&](const VoiceInfo& v) { return v.id == id; }))
        return false;
    std::lock_guard lock(m_mu);
    m_voice = id;
    return true;
}

std::string QueuedEngine::voice() const {
    std::lock_guard lock(m_mu);
    return m_voice;
}

void QueuedEngine::setRate(int rate) {
    std::lock_guard lock(m_mu);
    // Queued texts carry no rate or voice of their own, so a change also reaches those whose
    // synthesis has not begun.
    m_rate = std::clamp(rate, kMinRate, kMaxRate);
}

int QueuedEngine::rate() const {
    std::lock_guard lock(m_mu);
    return m_rate;
}

void QueuedEngine::Speak(std::string_view text, int flags) {
    const bool canSpeak = !text.empty() && ready();
    {
        std::lock_guard lock(m_mu);
        if (flags & SpeakFlags::PurgeBeforeSpeak) {
            // Checked before the queue is cleared, as queued texts count as work. An idle engine
            // must not set m_purged: with no threads started nobody would reset it, and waiters
            // would hang.
            if (!idleLocked())
                m_purged = true;
            // Raised before the new text is queued: going from 4 to 5 makes the texts of 4 stale
            // while the new one carries 5.
            ++m_generation;
            m_queue.clear();
        }
        if (canSpeak) {
            ensureStartedLocked();
            m_queue.push_back({std::string(text), (flags & SpeakFlags::IsXML) != 0, m_generation, m_stream});
        }
    }
    m_changed.notify_all();
    // Waits for everything queued, earlier texts included. An empty text with the purge flag is
    // thus a stop that returns once the engine is idle.
    if (!(flags & SpeakFlags::Async))
        WaitUntilDone(-1);
}

void QueuedEngine::Pause() {
    std::lock_guard lock(m_mu);
    m_paused = true;
}

void QueuedEngine::Resume() {
    {
        std::lock_guard lock(m_mu);
        m_paused = false;
    }
    m_changed.notify_all();
}

bool QueuedEngine::paused() const {
    std::lock_guard lock(m_mu);
    return m_paused;
}

// A text moves from the queue through synthesis and m_pieces to playback; looking at each stage
// keeps one in transit from passing for finished.
bool QueuedEngine::idleLocked() const {
    // A purge still to be handled counts as work: a helper process may be ending.
    return m_queue.empty() && !m_synthesising && m_pieces.empty() && !m_playing && !m_purged;
}

// A negative timeout waits without limit, and 0 merely checks. False means that time ran out
// first.
bool QueuedEngine::WaitUntilDone(int timeoutMs) {
    std::unique_lock lock(m_mu);
    auto done = [&] { return idleLocked(); };
    if (timeoutMs < 0) {
        m_changed.wait(lock, done);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

SpeechStatus QueuedEngine::Status() const {
    std::lock_guard lock(m_mu);
    SpeechStatus s = m_status;
    s.runningState = idleLocked() ? RunningState::Done : RunningState::IsSpeaking;
    return s;
}

std::string QueuedEngine::takeNotice() {
    std::lock_guard lock(m_mu);
    return std::exchange(m_notice, std::string());
}

std::string QueuedEngine::takeError() {
    std::lock_guard lock(m_mu);
    return std::exchange(m_error, std::string());
}

void QueuedEngine::setAudioOutputStream(std::shared_ptr<AudioSink> sink) {
    std::lock_guard lock(m_mu);
    // Affects texts queued from now on; those already queued keep the stream they were given.
    m_stream = std::move(sink);
}

std::shared_ptr<AudioSink> QueuedEngine::audioOutputStream() const {
    std::lock_guard lock(m_mu);
    return m_stream;
}

bool QueuedEngine::prepareAudioFormat(const std::function<bool()>& stopped) {
    if (!audioFormatKnown())
        learnAudioFormat(stopped);
    // Asked again because learning may have been stopped or have failed.
    return audioFormatKnown();
}

std::optional<std::string> QueuedEngine::soundDeviceNotice() {
    // The device opens at the format; learning it may run a program, which is left to
    // the synthesising thread's first text, so that no caller (the window) waits here.
    if (!audioFormatKnown())
        return std::nullopt;
    const AudioFormat format = audioFormat();
    std::lock_guard lock(m_mu);
    deviceSinkLocked(format);
    // An empty string means that the device opened; nullopt above means that it is not known yet.
    return m_deviceNotice;
}

AudioSink* QueuedEngine::deviceSinkLocked(const AudioFormat& format) {
    if (!m_deviceTried) {
        m_deviceTried = true;
        std::string whyNot = "вывод звука отключён";
        if (m_options.useSoundDevice)
            m_device = openSoundDevice(format, whyNot);
        if (!m_device) {
            m_device = std::make_unique<NullPacedSink>();
            m_deviceNotice = "Звуковое устройство не найдено (" + whyNot + "): чтение идёт без звука";
        }
    }
    return m_device.get();
}

void QueuedEngine::failLocked(const std::string& message) {
    // The first error stays until takeError() fetches it, so that a follow-up fault does not hide
    // the cause.
    if (m_error.empty())
        m_error = message;
    ++m_generation;
    m_queue.clear();
    m_purged = true;
}

} // namespace akc::speech
