#include "core/speech/espeak_engine.h"

#include "core/speech/espeak_library.h"
#include "core/speech/markup.h"
#include "core/speech/synth_callback.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace akc::speech {

struct EspeakEngine::Job {
    std::string text;
    bool xml = false;
    std::uint64_t generation = 0;
};

// One text being synthesised: paces, pauses and stops it piece by piece and moves
// the reported positions as its samples are played.
class EspeakEngine::Utterance : public SynthTarget {
public:
    Utterance(EspeakEngine& engine, const Job& job, Translated translated, AudioSink& sink)
        : m_engine(engine), m_generation(job.generation), m_tr(std::move(translated)),
          m_sentences(sentenceRanges(job.text)), m_sink(sink),
          m_piece(static_cast<std::size_t>(std::max(1, engine.audioFormat().sampleRate / 50))) {}

    bool take(const std::int16_t* samples, int count, const espeak_EVENT* events) override {
        for (const espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
            if (e->type == espeakEVENT_WORD && e->text_position > 0)
                m_pending.push_back({static_cast<std::uint64_t>(e->sample) + m_silence,
                                     static_cast<std::size_t>(e->text_position - 1),
                                     static_cast<std::size_t>(std::max(e->length, 0))});
        if (count <= 0)
            return alive();
        const auto n = static_cast<std::size_t>(count);
        for (std::size_t at = 0; at < n; at += m_piece) {
            const std::size_t len = std::min(m_piece, n - at);
            if (!beforePiece(m_played + len))
                return false;
            m_sink.write(samples + at, len);
            m_played += len;
        }
        return alive();
    }

    const std::string& synthText() const { return m_tr.text; }

    // The pauses the text opens with, played before the synthesiser's first sample;
    // false when the text was stopped meanwhile.
    bool leadingSilence() {
        const auto total = static_cast<std::uint64_t>(m_engine.audioFormat().sampleRate) *
                           static_cast<std::uint64_t>(m_tr.leadingSilenceMs) / 1000;
        const std::vector<std::int16_t> zeros(m_piece, 0);
        for (std::uint64_t at = 0; at < total; at += m_piece) {
            const std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(m_piece, total - at));
            if (!beforePiece(m_played + len))
                return false;
            m_sink.write(zeros.data(), len);
            m_played += len;
        }
        m_silence = total;
        return true;
    }

    bool alive() const {
        std::lock_guard lock(m_engine.m_mu);
        return !m_engine.m_quit && m_engine.m_generation == m_generation;
    }

    // The whole text has been synthesised and played.
    void finish() {
        applyEvents(UINT64_MAX);
        std::lock_guard lock(m_engine.m_mu);
        if (!m_sentences.empty()) {
            m_engine.m_status.inputSentenceCharPos = m_sentences.back().charPos;
            m_engine.m_status.inputSentenceCharLen = m_sentences.back().charLen;
        }
    }

private:
    struct Event {
        std::uint64_t sample;
        std::size_t outPos, outLen;
    };

    // Waits out a pause and applies the events of the samples about to sound; false
    // when the text was stopped.
    bool beforePiece(std::uint64_t pieceEnd) {
        {
            std::unique_lock lock(m_engine.m_mu);
            if (m_engine.m_paused && m_engine.m_generation == m_generation && !m_engine.m_quit) {
                m_engine.m_wake.wait(lock, [&] {
                    return !m_engine.m_paused || m_engine.m_generation != m_generation || m_engine.m_quit;
                });
                m_sink.pauseGap();
            }
            if (m_engine.m_quit || m_engine.m_generation != m_generation)
                return false;
        }
        applyEvents(pieceEnd);
        return true;
    }

    void applyEvents(std::uint64_t before) {
        std::size_t k = 0;
        for (; k < m_pending.size() && m_pending[k].sample < before; ++k) {
            const Event& e = m_pending[k];
            const std::size_t wordPos = m_tr.map.userStart(e.outPos);
            const std::size_t wordEnd = std::max(wordPos, m_tr.map.userEnd(e.outPos + e.outLen));
            std::lock_guard lock(m_engine.m_mu);
            SpeechStatus& s = m_engine.m_status;
            s.inputWordCharPos = wordPos;
            s.inputWordCharLen = wordEnd - wordPos;
            auto it = std::upper_bound(m_sentences.begin(), m_sentences.end(), wordPos,
                                       [](std::size_t pos, const CharRange& r) { return pos < r.charPos; });
            if (it != m_sentences.begin()) {
                s.inputSentenceCharPos = (it - 1)->charPos;
                s.inputSentenceCharLen = (it - 1)->charLen;
            }
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(k));
    }

    EspeakEngine& m_engine;
    std::uint64_t m_generation;
    Translated m_tr;
    std::vector<CharRange> m_sentences;
    AudioSink& m_sink;
    std::size_t m_piece;
    std::uint64_t m_played = 0;
    std::uint64_t m_silence = 0; // samples played before the synthesiser's own
    std::vector<Event> m_pending;
};

EspeakEngine::EspeakEngine() : EspeakEngine(Options{}) {}

EspeakEngine::EspeakEngine(Options options) : m_options(options) {
    EspeakLibrary& lib = EspeakLibrary::instance();
    // Used on the worker only, with the library's mutex held.
    m_stress = std::make_unique<StressRewriter>(
        [&lib](const std::string& w) { return lib.textToPhonemesLocked(w); });
    m_worker = std::thread([this] { run(); });
}

EspeakEngine::~EspeakEngine() {
    {
        std::lock_guard lock(m_mu);
        m_quit = true;
        ++m_generation;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

std::vector<VoiceInfo> EspeakEngine::GetVoices() const {
    return EspeakLibrary::instance().voices();
}

bool EspeakEngine::setVoice(const std::string& id) {
    const auto& voices = EspeakLibrary::instance().voices();
    if (std::none_of(voices.begin(), voices.end(), [&](const VoiceInfo& v) { return v.id == id; }))
        return false;
    std::lock_guard lock(m_mu);
    m_voice = id;
    return true;
}

std::string EspeakEngine::voice() const {
    std::lock_guard lock(m_mu);
    return m_voice;
}

void EspeakEngine::setRate(int rate) {
    std::lock_guard lock(m_mu);
    m_rate = std::clamp(rate, kMinRate, kMaxRate);
}

int EspeakEngine::rate() const {
    std::lock_guard lock(m_mu);
    return m_rate;
}

void EspeakEngine::Speak(std::string_view text, int flags) {
    {
        std::lock_guard lock(m_mu);
        if (flags & SpeakFlags::PurgeBeforeSpeak) {
            ++m_generation;
            m_queue.clear();
        }
        if (!text.empty() && EspeakLibrary::instance().ready())
            m_queue.push_back({std::string(text), (flags & SpeakFlags::IsXML) != 0, m_generation});
    }
    m_wake.notify_all();
    if (!(flags & SpeakFlags::Async))
        WaitUntilDone(-1);
}

void EspeakEngine::Pause() {
    std::lock_guard lock(m_mu);
    m_paused = true;
}

void EspeakEngine::Resume() {
    {
        std::lock_guard lock(m_mu);
        m_paused = false;
    }
    m_wake.notify_all();
}

bool EspeakEngine::paused() const {
    std::lock_guard lock(m_mu);
    return m_paused;
}

bool EspeakEngine::WaitUntilDone(int timeoutMs) {
    std::unique_lock lock(m_mu);
    auto done = [&] { return !m_busy && m_queue.empty(); };
    if (timeoutMs < 0) {
        m_done.wait(lock, done);
        return true;
    }
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

std::string EspeakEngine::takeNotice() {
    std::lock_guard lock(m_mu);
    return std::exchange(m_notice, std::string());
}

SpeechStatus EspeakEngine::Status() const {
    std::lock_guard lock(m_mu);
    SpeechStatus s = m_status;
    s.runningState = (m_busy || !m_queue.empty()) ? RunningState::IsSpeaking : RunningState::Done;
    return s;
}

void EspeakEngine::setAudioOutputStream(std::shared_ptr<AudioSink> sink) {
    std::lock_guard lock(m_mu);
    m_stream = std::move(sink);
}

std::shared_ptr<AudioSink> EspeakEngine::audioOutputStream() const {
    std::lock_guard lock(m_mu);
    return m_stream;
}

AudioFormat EspeakEngine::audioFormat() const {
    return EspeakLibrary::instance().format();
}

std::string EspeakEngine::initError() const {
    return EspeakLibrary::instance().error();
}

std::string EspeakEngine::soundDeviceNotice() {
    std::lock_guard lock(m_mu);
    deviceSinkLocked();
    return m_deviceNotice;
}

AudioSink* EspeakEngine::deviceSinkLocked() {
    if (!m_deviceTried) {
        m_deviceTried = true;
        std::string whyNot = "вывод звука отключён";
        if (m_options.useSoundDevice)
            m_device = openSoundDevice(audioFormat(), whyNot);
        if (!m_device) {
            m_device = std::make_unique<NullPacedSink>();
            m_deviceNotice = "Звуковое устройство не найдено (" + whyNot + "): чтение идёт без звука";
        }
    }
    return m_device.get();
}

void EspeakEngine::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mu);
            m_wake.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
        }
        speakJob(job);
        {
            std::lock_guard lock(m_mu);
            m_busy = false;
        }
        m_done.notify_all();
    }
    std::lock_guard lock(m_mu);
    m_busy = false;
    m_done.notify_all();
}

void EspeakEngine::speakJob(const Job& job) {
    std::shared_ptr<AudioSink> stream;
    AudioSink* sink = nullptr;
    std::string voice;
    int rate = 0;
    {
        std::lock_guard lock(m_mu);
        stream = m_stream;
        sink = stream ? stream.get() : deviceSinkLocked();
        voice = m_voice;
        rate = m_rate;
        m_status = SpeechStatus{};
    }
    EspeakLibrary& lib = EspeakLibrary::instance();
    std::unique_ptr<Utterance> u;
    bool spoken = false;
    {
        std::lock_guard espeakLock(lib.mutex());
        Translated tr = translateForSynthesis(job.text, job.xml, *m_stress);
        if (!tr.notice.empty()) {
            std::lock_guard lock(m_mu);
            if (!m_noticeGiven)
                m_notice = tr.notice;
            m_noticeGiven = true;
        }
        u = std::make_unique<Utterance>(*this, job, std::move(tr), *sink);
        if (!u->alive())
            return;
        if (!lib.selectVoiceLocked(voice))
            lib.selectVoiceLocked("ru");
        espeak_SetParameter(espeakRATE, EspeakLibrary::wordsPerMinute(rate), 0);
        sink->begin(audioFormat());
        const std::string& text = u->synthText();
        setSynthTarget(u.get());
        if (u->leadingSilence())
            espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, kSynthFlags, nullptr, nullptr);
        setSynthTarget(nullptr);
        spoken = u->alive();
    }
    if (spoken) {
        sink->drain();
        u->finish();
    } else {
        sink->flush();
    }
}

} // namespace akc::speech
