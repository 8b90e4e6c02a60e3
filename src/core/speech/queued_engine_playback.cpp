// The playing thread of the queued engine.
#include "core/speech/queued_engine.h"

#include "core/speech/queued_engine_pieces.h"

#include <algorithm>
#include <cstdint>

namespace akc::speech {

// Plays the pieces in order: a small part at a time, so that a pause stands still and a
// stop is heard at once; the reported positions follow the samples played.
class QueuedEngine::Player {
public:
    explicit Player(QueuedEngine& engine) : m_engine(engine) {}
    // On quit playbackLoop leaves with a text possibly still current; the destructor flushes its
    // sink.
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
    // Takes m_mu itself, so it is called only where the lock is not held; beforePiece and
    // Output::push, which hold it already, repeat the test inline.
    bool stale(const Text& t) const {
        std::lock_guard lock(m_engine.m_mu);
        return m_engine.m_quit || m_engine.m_generation != t.generation;
    }

    // Drops a text that is still current, then takes over the new one. A Begin that is already
    // stale leaves m_text null, so the later pieces of that text fail the comparison in samples()
    // and end() and pass without a sound.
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
        // One fiftieth of a second, counted over all channels: 22050 Hz mono gives 441, 44100 Hz
        // stereo gives 882 * 2 = 1764. Both factors are at least 1, because a zero m_piece would
        // keep the loop in samples() from moving on.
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
        // With m_piece at 441, 1000 samples go out as 441, 441 and 118, and a pause or stop is
        // looked for before each of them.
        for (std::uint64_t at = 0; at < n; at += m_piece) {
            const auto len = static_cast<std::size_t>(std::min<std::uint64_t>(m_piece, n - at));
            if (!beforePiece()) {
                drop();
                return;
            }
            // The words that begin inside this part are reported just before it is written;
            // m_played counts samples over all channels, as Output::position() does.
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
        // Words that came after the last samples travel with End. They are applied after drain(),
        // with a limit that lets every remaining mark through.
        m_marks.insert(m_marks.end(), p.words.begin(), p.words.end());
        m_text->sink->drain();
        applyMarks(UINT64_MAX);
        {
            std::lock_guard lock(m_engine.m_mu);
            // The last sentence is reported even if no word mark fell into it.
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
            // stop() is part of the wait, so a new generation or quitting ends a pause without a
            // resume.
            if (m_engine.m_paused && !stop()) {
                m_engine.m_changed.wait(lock, [&] { return !m_engine.m_paused || stop(); });
                waited = true;
            }
            if (stop())
                return false;
        }
        // Called with m_mu released, and only when the same text goes on after the pause.
        if (waited)
            m_text->sink->pauseGap();
        return true;
    }

    // Reports the marks with a sample below the limit and removes them. It stops at the first
    // later one, so m_marks has to stay in order of sample.
    void applyMarks(std::uint64_t before) {
        std::size_t k = 0;
        for (; k < m_marks.size() && m_marks[k].sample < before; ++k) {
            const WordMark& w = m_marks[k];
            std::lock_guard lock(m_engine.m_mu);
            SpeechStatus& s = m_engine.m_status;
            s.inputWordCharPos = w.charPos;
            s.inputWordCharLen = w.charLen;
            const auto& sentences = m_text->sentences;
            // Finds the first sentence beginning after the word, then steps back one: with
            // sentences at 0, 20 and 45, a word at 30 finds 45 and reports 20. A word before the
            // first sentence leaves the sentence as it was.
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
            // Takes off what push() added: the length of a silence or the number of samples, and 0
            // for Begin and End.
            m_bufferedSamples -= p.kind == Piece::Kind::Silence ? p.silence : p.samples.size();
            // Set under the same lock as the pop, so that nobody sees an empty queue and an idle
            // player while a piece is in hand.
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
        // Quitting discards the pieces left, and the sample count must go to 0 with them.
        std::lock_guard lock(m_mu);
        m_pieces.clear();
        m_bufferedSamples = 0;
        m_playing = false;
    }
    m_changed.notify_all();
}

} // namespace akc::speech
