#include "core/speech/queued_engine.h"

#include "core/speech/markup.h"
#include "core/text/encoding.h"
#include "core/text/error.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace akc::speech {

struct QueuedEngine::Job {
    std::string text;
    bool xml = false;
    std::uint64_t generation = 0;
    std::shared_ptr<AudioSink> stream; // null: the sound device
};

// One text on its way from the synthesiser to the sink.
struct QueuedEngine::Text {
    std::uint64_t generation = 0;
    std::vector<CharRange> sentences;
    std::size_t userChars = 0;         // characters of the caller's text
    std::shared_ptr<AudioSink> stream; // keeps a stream alive while the text plays
    AudioSink* sink = nullptr;
    AudioFormat format;
};

struct WordMark {
    std::uint64_t sample;
    std::size_t charPos, charLen;
};

struct QueuedEngine::Piece {
    enum class Kind { Begin, Samples, Silence, End } kind = Kind::Samples;
    std::shared_ptr<Text> text;
    std::vector<std::int16_t> samples;
    std::uint64_t silence = 0;   // Silence: this many zero samples
    std::vector<WordMark> words; // of these samples or earlier ones
    bool complete = false;       // End: the whole text was synthesised
};

class QueuedEngine::Output : public SynthesisOutput {
public:
    Output(QueuedEngine& engine, std::shared_ptr<Text> text) : m_engine(engine), m_text(std::move(text)) {}

    bool samples(const std::int16_t* data, std::size_t count) override {
        if (count == 0)
            return !stopped();
        // A pause of the markup comes as zeros: kept as a count, so that a long one costs
        // no memory however far ahead the synthesiser runs.
        if (std::all_of(data, data + count, [](std::int16_t v) { return v == 0; }))
            return silence(count);
        Piece p;
        p.kind = Piece::Kind::Samples;
        p.samples.assign(data, data + count);
        return push(std::move(p), count);
    }
    bool silence(std::uint64_t count) override {
        if (count == 0)
            return !stopped();
        Piece p;
        p.kind = Piece::Kind::Silence;
        p.silence = count;
        return push(std::move(p), count);
    }
    void word(std::uint64_t sample, std::size_t charPos, std::size_t charLen) override {
        // A synthesiser may place a word it added (an abbreviation or a number read out)
        // past the end of the text; the caller's text holds every word it is told of.
        charPos = std::min(charPos, m_text->userChars);
        charLen = std::min(charLen, m_text->userChars - charPos);
        m_words.push_back({sample, charPos, charLen});
    }
    std::uint64_t position() const override { return m_position; }
    bool stopped() const override {
        std::lock_guard lock(m_engine.m_mu);
        return m_engine.m_quit || m_engine.m_generation != m_text->generation;
    }
    void notice(const std::string& text) override {
        if (text.empty())
            return;
        std::lock_guard lock(m_engine.m_mu);
        if (!m_engine.m_noticeGiven)
            m_engine.m_notice = text;
        m_engine.m_noticeGiven = true;
    }
    bool waitForRoom() override {
        const auto limit = static_cast<std::uint64_t>(kLookAheadSeconds) *
                           static_cast<std::uint64_t>(std::max(1, m_text->format.sampleRate)) *
                           static_cast<std::uint64_t>(std::max(1, m_text->format.channels));
        std::unique_lock lock(m_engine.m_mu);
        auto stop = [&] { return m_engine.m_quit || m_engine.m_generation != m_text->generation; };
        m_engine.m_changed.wait(lock, [&] { return stop() || m_engine.m_bufferedSamples < limit; });
        return !stop();
    }
    // The words not yet handed over with samples.
    std::vector<WordMark> takeWords() { return std::exchange(m_words, {}); }

private:
    bool push(Piece p, std::uint64_t count) {
        p.text = m_text;
        p.words = std::exchange(m_words, {});
        m_position += count;
        {
            std::lock_guard lock(m_engine.m_mu);
            if (m_engine.m_quit || m_engine.m_generation != m_text->generation)
                return false;
            m_engine.m_bufferedSamples += count;
            auto& pieces = m_engine.m_pieces;
            if (p.kind == Piece::Kind::Silence && p.words.empty() && !pieces.empty() &&
                pieces.back().kind == Piece::Kind::Silence && pieces.back().text == m_text)
                pieces.back().silence += count;
            else
                pieces.push_back(std::move(p));
        }
        m_engine.m_changed.notify_all();
        return true;
    }

    QueuedEngine& m_engine;
    std::shared_ptr<Text> m_text;
    std::vector<WordMark> m_words;
    std::uint64_t m_position = 0;
};

// Plays the pieces in order: a small part at a time, so that a pause stands still and a
// stop is heard at once; the reported positions follow the samples played.
class QueuedEngine::Player {
public:
    explicit Player(QueuedEngine& engine) : m_engine(engine) {}
    ~Player() { drop(); }

    void play(Piece& p) {
        switch (p.kind) {
        case Piece::Kind::Begin:
            begin(p);
            break;
        case Piece::Kind::Samples:
            samples(p, p.samples.data(), p.samples.size());
            break;
        case Piece::Kind::Silence:
            samples(p, nullptr, p.silence);
            break;
        case Piece::Kind::End:
            end(p);
            break;
        }
    }

private:
    bool stale(const Text& t) const {
        std::lock_guard lock(m_engine.m_mu);
        return m_engine.m_quit || m_engine.m_generation != t.generation;
    }

    void begin(const Piece& p) {
        drop();
        if (stale(*p.text))
            return;
        {
            std::lock_guard lock(m_engine.m_mu);
            m_engine.m_status = SpeechStatus{};
        }
        m_text = p.text;
        m_played = 0;
        m_marks.clear();
        m_piece = static_cast<std::size_t>(std::max(1, m_text->format.sampleRate / 50)) *
                  static_cast<std::size_t>(std::max(1, m_text->format.channels));
        m_text->sink->begin(m_text->format);
    }

    // The samples at data, or zeros when data is null.
    void samples(const Piece& p, const std::int16_t* data, std::uint64_t n) {
        if (p.text != m_text)
            return;
        m_marks.insert(m_marks.end(), p.words.begin(), p.words.end());
        if (!data && m_zeros.size() < m_piece)
            m_zeros.assign(m_piece, 0);
        for (std::uint64_t at = 0; at < n; at += m_piece) {
            const auto len = static_cast<std::size_t>(std::min<std::uint64_t>(m_piece, n - at));
            if (!beforePiece()) {
                drop();
                return;
            }
            applyMarks(m_played + len);
            m_text->sink->write(data ? data + at : m_zeros.data(), len);
            m_played += len;
        }
    }

    void end(const Piece& p) {
        if (p.text != m_text)
            return;
        if (!p.complete || stale(*m_text)) {
            drop();
            return;
        }
        m_marks.insert(m_marks.end(), p.words.begin(), p.words.end());
        m_text->sink->drain();
        applyMarks(UINT64_MAX);
        {
            std::lock_guard lock(m_engine.m_mu);
            if (!m_text->sentences.empty()) {
                m_engine.m_status.inputSentenceCharPos = m_text->sentences.back().charPos;
                m_engine.m_status.inputSentenceCharLen = m_text->sentences.back().charLen;
            }
        }
        m_text.reset();
    }

    // The text being played was stopped: what was written and not played goes.
    void drop() {
        if (m_text)
            m_text->sink->flush();
        m_text.reset();
    }

    // Waits out a pause; false when the text was stopped.
    bool beforePiece() {
        bool waited = false;
        {
            std::unique_lock lock(m_engine.m_mu);
            auto stop = [&] { return m_engine.m_quit || m_engine.m_generation != m_text->generation; };
            if (m_engine.m_paused && !stop()) {
                m_engine.m_changed.wait(lock, [&] { return !m_engine.m_paused || stop(); });
                waited = true;
            }
            if (stop())
                return false;
        }
        if (waited)
            m_text->sink->pauseGap();
        return true;
    }

    void applyMarks(std::uint64_t before) {
        std::size_t k = 0;
        for (; k < m_marks.size() && m_marks[k].sample < before; ++k) {
            const WordMark& w = m_marks[k];
            std::lock_guard lock(m_engine.m_mu);
            SpeechStatus& s = m_engine.m_status;
            s.inputWordCharPos = w.charPos;
            s.inputWordCharLen = w.charLen;
            const auto& sentences = m_text->sentences;
            auto it = std::upper_bound(sentences.begin(), sentences.end(), w.charPos,
                                       [](std::size_t pos, const CharRange& r) { return pos < r.charPos; });
            if (it != sentences.begin()) {
                s.inputSentenceCharPos = (it - 1)->charPos;
                s.inputSentenceCharLen = (it - 1)->charLen;
            }
        }
        m_marks.erase(m_marks.begin(), m_marks.begin() + static_cast<long>(k));
    }

    QueuedEngine& m_engine;
    std::shared_ptr<Text> m_text; // being played
    std::uint64_t m_played = 0;
    std::size_t m_piece = 441;
    std::vector<WordMark> m_marks;
    std::vector<std::int16_t> m_zeros;
};

QueuedEngine::QueuedEngine(Options options, std::string defaultVoice)
    : m_options(options), m_voice(std::move(defaultVoice)) {}

QueuedEngine::~QueuedEngine() {
    shutdown();
}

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
            if (!idleLocked())
                m_purged = true;
            ++m_generation;
            m_queue.clear();
        }
        if (canSpeak) {
            ensureStartedLocked();
            m_queue.push_back({std::string(text), (flags & SpeakFlags::IsXML) != 0, m_generation, m_stream});
        }
    }
    m_changed.notify_all();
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

bool QueuedEngine::idleLocked() const {
    // A purge still to be handled counts as work: a helper process may be ending.
    return m_queue.empty() && !m_synthesising && m_pieces.empty() && !m_playing && !m_purged;
}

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
    m_stream = std::move(sink);
}

std::shared_ptr<AudioSink> QueuedEngine::audioOutputStream() const {
    std::lock_guard lock(m_mu);
    return m_stream;
}

bool QueuedEngine::prepareAudioFormat(const std::function<bool()>& stopped) {
    if (!audioFormatKnown())
        learnAudioFormat(stopped);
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
    if (m_error.empty())
        m_error = message;
    ++m_generation;
    m_queue.clear();
    m_purged = true;
}

void QueuedEngine::synthesisLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mu);
            m_changed.wait(lock, [&] { return m_quit || m_purged || !m_queue.empty(); });
            if (m_quit)
                break;
            if (m_purged) {
                m_purged = false;
                m_synthesising = true;
                lock.unlock();
                purged();
                lock.lock();
                m_synthesising = false;
                m_changed.notify_all();
                if (m_queue.empty())
                    continue;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_synthesising = true;
        }
        synthesiseJob(std::move(job));
    }
    synthesisThreadEnding();
    {
        std::lock_guard lock(m_mu);
        m_synthesising = false;
        m_purged = false;
    }
    m_changed.notify_all();
}

void QueuedEngine::synthesiseJob(Job job) {
    // A format still to learn is learned here, where Stop ends it.
    if (!audioFormatKnown()) {
        const auto stale = [&] {
            std::lock_guard lock(m_mu);
            return m_quit || m_generation != job.generation;
        };
        learnAudioFormat(stale);
        if (stale()) {
            {
                std::lock_guard lock(m_mu);
                m_synthesising = false;
            }
            m_changed.notify_all();
            return;
        }
    }
    auto text = std::make_shared<Text>();
    text->generation = job.generation;
    text->sentences = sentenceRanges(job.text);
    text->userChars = codePointCount(job.text);
    text->format = audioFormat();
    SynthesisJob sj;
    sj.format = text->format;
    {
        std::lock_guard lock(m_mu);
        text->stream = job.stream;
        text->sink = job.stream ? job.stream.get() : deviceSinkLocked(text->format);
        sj.voice = m_voice;
        sj.rate = m_rate;
        Piece begin;
        begin.kind = Piece::Kind::Begin;
        begin.text = text;
        m_pieces.push_back(std::move(begin));
    }
    m_changed.notify_all();
    sj.text = std::move(job.text);
    sj.xml = job.xml;
    Output out(*this, text);
    bool complete = false;
    std::string error;
    try {
        complete = synthesise(sj, out);
    } catch (const std::exception& e) {
        error = e.what();
    }
    {
        std::lock_guard lock(m_mu);
        if (!error.empty())
            failLocked(error);
        complete = complete && error.empty() && !m_quit && m_generation == text->generation;
        Piece end;
        end.kind = Piece::Kind::End;
        end.text = text;
        end.words = out.takeWords();
        end.complete = complete;
        m_pieces.push_back(std::move(end));
        m_synthesising = false;
    }
    m_changed.notify_all();
}

void QueuedEngine::playbackLoop() {
    Player player(*this);
    for (;;) {
        Piece p;
        {
            std::unique_lock lock(m_mu);
            m_changed.wait(lock, [&] { return m_quit || !m_pieces.empty(); });
            if (m_quit)
                break;
            p = std::move(m_pieces.front());
            m_pieces.pop_front();
            m_bufferedSamples -= p.kind == Piece::Kind::Silence ? p.silence : p.samples.size();
            m_playing = true;
        }
        m_changed.notify_all(); // room for the synthesiser
        player.play(p);
        {
            std::lock_guard lock(m_mu);
            m_playing = false;
        }
        m_changed.notify_all();
    }
    {
        std::lock_guard lock(m_mu);
        m_pieces.clear();
        m_bufferedSamples = 0;
        m_playing = false;
    }
    m_changed.notify_all();
}

} // namespace akc::speech
