// The synthesising thread of the queued engine: a text at a time, handed on in pieces.
#include "core/speech/queued_engine.h"

#include "core/speech/queued_engine_pieces.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <utility>

namespace akc::speech {

// What synthesise() writes to. Words wait in m_words until the next samples or silence, which
// carry them to the player as one Piece; a false result tells the synthesiser that its text was
// stopped.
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
        // The position is limited first, so the subtraction cannot wrap below zero. With 10
        // characters, a word at 8 of length 5 becomes 8 and 2, and one at 12 of length 4 becomes
        // 10 and 0.
        charLen = std::min(charLen, m_text->userChars - charPos);
        m_words.push_back({sample, charPos, charLen});
    }
    std::uint64_t position() const override { return m_position; }
    bool stopped() const override {
        std::lock_guard lock(m_engine.m_mu);
        return m_engine.m_quit || m_engine.m_generation != m_text->generation;
    }
    // The first notice wins: while m_noticeGiven is set, later ones are ignored.
    void notice(const std::string& text) override {
        if (text.empty())
            return;
        std::lock_guard lock(m_engine.m_mu);
        if (!m_engine.m_noticeGiven)
            m_engine.m_notice = text;
        m_engine.m_noticeGiven = true;
    }
    // Blocks until less than kLookAheadSeconds of sound is buffered, or the text is stopped.
    // Silence counts by its full length. push() itself does not wait, so the buffer can pass the
    // limit by whatever is pushed between two calls.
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
    // Queues the piece with the waiting words. The generation is checked under the lock that
    // guards the queue, so no samples of a text can join it after that text was stopped.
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
            // Joins a silence to one of the same text at the end of the queue: two of 4410 samples
            // become one of 8820. A silence with words stays a piece of its own, since joining
            // would lose its marks.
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
    // Samples handed to push(), over all channels.
    std::uint64_t m_position = 0;
};

// Takes one text at a time. A purge is dealt with before the next text, and m_quit ends the loop
// before either.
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
                // purged() runs without the lock; the flag shows the thread as busy meanwhile.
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
            // The job leaves the queue and m_synthesising is set under one lock, so the text is
            // always visible as either queued or in work.
            m_queue.pop_front();
            m_synthesising = true;
        }
        synthesiseJob(std::move(job));
    }
    // Runs on this thread, without m_mu, before the flags are cleared and the waiting threads
    // woken.
    synthesisThreadEnding();
    {
        std::lock_guard lock(m_mu);
        m_synthesising = false;
        m_purged = false;
    }
    m_changed.notify_all();
}

// Queues Begin, lets synthesise() fill in the sound through Output, then queues End. Once Begin is
// queued, End follows after a failure or a stop too, and its complete flag tells the player
// whether to drain the sink or flush it.
void QueuedEngine::synthesiseJob(Job job) {
    // A format still to learn is learned here, where Stop ends it.
    if (!audioFormatKnown()) {
        const auto stale = [&] {
            std::lock_guard lock(m_mu);
            return m_quit || m_generation != job.generation;
        };
        learnAudioFormat(stale);
        // No Begin was queued yet, so no End is owed; only the busy flag has to be cleared.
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
    // Sentences and length are measured here because job.text is moved away further down.
    text->sentences = sentenceRanges(job.text);
    text->userChars = codePointCount(job.text);
    text->format = audioFormat();
    SynthesisJob sj;
    sj.format = text->format;
    {
        // Sink, voice and rate are read under the lock that queues Begin, so one text keeps the
        // same settings from start to end.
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
        // If this throws, complete stays false and the End piece below is still queued.
        complete = synthesise(sj, out);
    } catch (const std::exception& e) {
        error = e.what();
    }
    {
        std::lock_guard lock(m_mu);
        if (!error.empty())
            failLocked(error);
        // Judged under the lock that queues End: a text stopped at the last moment does not count
        // as complete, even if synthesise() returned true.
        complete = complete && error.empty() && !m_quit && m_generation == text->generation;
        Piece end;
        end.kind = Piece::Kind::End;
        end.text = text;
        // Words reported after the last samples would otherwise be lost, as no further push()
        // takes them along.
        end.words = out.takeWords();
        end.complete = complete;
        m_pieces.push_back(std::move(end));
        m_synthesising = false;
    }
    m_changed.notify_all();
}

} // namespace akc::speech
