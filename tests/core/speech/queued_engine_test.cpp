// The shared engine base: a synthesiser made here (a counting tone) gets the queue,
// pause, resume, stop and the order of its samples from the base alone; and espeak's
// library lock is not held while a text stands paused.
#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/speech/queued_engine.h"
#include "core/text/error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace akc::speech {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 8000;

// A synthesiser of a known signal: sample k of a text is (base + k) % 30000, made in
// pieces of 400 samples (50 ms) with a word mark at each piece; a text "fail" throws
// after its first piece, a text "N" makes N samples.
class ToneEngine : public QueuedEngine {
public:
    explicit ToneEngine(Options o = Options{false}) : QueuedEngine(o, "tone") {}
    ~ToneEngine() override { shutdown(); }
    std::vector<VoiceInfo> GetVoices() const override { return {{"tone", "Тон"}, {"tone2", "Тон 2"}}; }
    AudioFormat audioFormat() const override { return {kRate, 1, 16}; }
    std::atomic<int> texts{0};

protected:
    bool synthesise(const SynthesisJob& job, SynthesisOutput& out) override {
        ++texts;
        const bool fail = job.text == "fail";
        const std::size_t total = fail ? 800 : std::stoul(job.text);
        const int base = (job.voice == "tone2" ? 10000 : 0);
        std::vector<std::int16_t> piece;
        for (std::size_t at = 0; at < total; at += 400) {
            if (fail && at > 0)
                throw UserError("Голос «Тон»: синтезатор завершился с ошибкой");
            if (!out.waitForRoom())
                return false;
            piece.clear();
            for (std::size_t k = at; k < std::min(total, at + 400); ++k)
                piece.push_back(static_cast<std::int16_t>((base + k) % 30000));
            out.word(at, at / 400, 1);
            if (!out.samples(piece.data(), piece.size()))
                return false;
        }
        return true;
    }
};

// Keeps what it is given; with `paced` it takes as long as the samples would play.
class MemorySink : public AudioSink {
public:
    explicit MemorySink(bool paced) : m_paced(paced) {}
    void begin(const AudioFormat&) override {
        std::lock_guard lock(m_mu);
        ++begins;
    }
    void write(const std::int16_t* s, std::size_t n) override {
        {
            std::lock_guard lock(m_mu);
            samples.insert(samples.end(), s, s + n);
        }
        if (m_paced)
            std::this_thread::sleep_for(std::chrono::microseconds(n * 1000000 / kRate));
    }
    void drain() override {
        std::lock_guard lock(m_mu);
        ++drains;
    }
    void flush() override {
        std::lock_guard lock(m_mu);
        ++flushes;
    }
    bool realTime() const override { return m_paced; }
    std::size_t count() const {
        std::lock_guard lock(m_mu);
        return samples.size();
    }

    std::vector<std::int16_t> samples;
    int begins = 0, drains = 0, flushes = 0;

private:
    bool m_paced;
    mutable std::mutex m_mu;
};

bool countsUp(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n, int base) {
    for (std::size_t k = 0; k < n; ++k)
        if (s[from + k] != static_cast<std::int16_t>((base + k) % 30000))
            return false;
    return true;
}

TEST(QueuedEngine, ASynthesiserGetsItsSamplesPlayedInOrder) {
    ToneEngine engine;
    auto sink = std::make_shared<MemorySink>(false);
    engine.setAudioOutputStream(sink);
    EXPECT_FALSE(engine.setVoice("nope"));
    EXPECT_TRUE(engine.setVoice("tone2"));
    engine.Speak("5000", SpeakFlags::Async);
    engine.setVoice("tone");
    engine.Speak("3000", SpeakFlags::Async);
    EXPECT_TRUE(engine.WaitUntilDone(5000));
    ASSERT_EQ(sink->samples.size(), 8000u);
    EXPECT_TRUE(countsUp(sink->samples, 0, 5000, 10000) || countsUp(sink->samples, 0, 5000, 0));
    EXPECT_TRUE(countsUp(sink->samples, 5000, 3000, 0));
    EXPECT_EQ(sink->begins, 2);
    EXPECT_EQ(sink->drains, 2);
    EXPECT_EQ(sink->flushes, 0);
    // The last mark of the last text, its piece 7 (samples 2800...), lies past the
    // text's four characters: it is placed at the text's end.
    EXPECT_EQ(engine.Status().inputWordCharPos, 4u);
    EXPECT_EQ(engine.Status().inputWordCharLen, 0u);
    EXPECT_EQ(engine.Status().runningState, RunningState::Done);
}

TEST(QueuedEngine, StopEndsALongTextAtOnce) {
    ToneEngine engine;
    auto sink = std::make_shared<MemorySink>(true);
    engine.setAudioOutputStream(sink);
    engine.Speak(std::to_string(kRate * 20), SpeakFlags::Async); // 20 s
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(engine.Status().runningState, RunningState::IsSpeaking);
    const auto start = Clock::now();
    engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
    EXPECT_TRUE(engine.WaitUntilDone(1000));
    EXPECT_LT(Clock::now() - start, 300ms);
    EXPECT_LT(sink->count(), std::size_t(kRate)); // well under a second was played
    EXPECT_TRUE(countsUp(sink->samples, 0, sink->count(), 0));
    EXPECT_EQ(sink->flushes, 1);
    EXPECT_EQ(sink->drains, 0);
    // The engine speaks again after a stop.
    const std::size_t before = sink->count();
    engine.Speak("400", SpeakFlags::Default);
    EXPECT_EQ(sink->count(), before + 400);
    EXPECT_TRUE(countsUp(sink->samples, before, 400, 0));
    EXPECT_EQ(sink->drains, 1);
}

TEST(QueuedEngine, PauseStandsStillAndResumeGoesOnWithNothingLost) {
    ToneEngine engine;
    auto sink = std::make_shared<MemorySink>(true);
    engine.setAudioOutputStream(sink);
    const std::size_t total = kRate * 3 / 2; // 1.5 s
    engine.Speak(std::to_string(total), SpeakFlags::Async);
    for (int i = 0; i < 100 && engine.Status().inputWordCharPos < 3; ++i)
        std::this_thread::sleep_for(10ms);
    engine.Pause();
    EXPECT_TRUE(engine.paused());
    std::this_thread::sleep_for(100ms);
    const SpeechStatus at = engine.Status();
    const std::size_t played = sink->count();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(engine.Status().inputWordCharPos, at.inputWordCharPos);
    EXPECT_EQ(sink->count(), played);
    EXPECT_LT(played, total);
    EXPECT_FALSE(engine.WaitUntilDone(100));
    engine.Resume();
    EXPECT_TRUE(engine.WaitUntilDone(5000));
    ASSERT_EQ(sink->samples.size(), total);
    EXPECT_TRUE(countsUp(sink->samples, 0, total, 0));
    EXPECT_EQ(sink->drains, 1);
}

TEST(QueuedEngine, ASynthesiserFaultStopsSpeechAndIsToldOnce) {
    ToneEngine engine;
    auto sink = std::make_shared<MemorySink>(false);
    engine.setAudioOutputStream(sink);
    engine.Speak("fail", SpeakFlags::Async);
    engine.Speak("4000", SpeakFlags::Async); // dropped with the fault
    EXPECT_TRUE(engine.WaitUntilDone(5000));
    EXPECT_EQ(engine.takeError(), "Голос «Тон»: синтезатор завершился с ошибкой");
    EXPECT_EQ(engine.takeError(), "");
    EXPECT_LE(sink->count(), 400u);
    EXPECT_EQ(engine.texts.load(), 1);
    engine.Speak("800", SpeakFlags::Default);
    EXPECT_EQ(engine.takeError(), "");
    EXPECT_EQ(engine.texts.load(), 2);
}

TEST(QueuedEngine, TheEngineEndsWhileItSpeaksOrStandsPaused) {
    const auto start = Clock::now();
    {
        ToneEngine engine(QueuedEngine::Options{false}); // the paced stand-in for a device
        engine.Speak(std::to_string(kRate * 20), SpeakFlags::Async);
        engine.Speak("800", SpeakFlags::Async);
        std::this_thread::sleep_for(100ms);
        engine.Pause();
    }
    EXPECT_LT(Clock::now() - start, 1s);
}

// espeak-ng's library is one per process: a text standing paused must not hold its lock,
// or every other engine (and the stress look-ups) would wait as long as the pause lasts.
TEST(QueuedEngine, APausedEspeakTextHoldsNoLibraryLock) {
    ASSERT_TRUE(EspeakLibrary::instance().ready()) << EspeakLibrary::instance().error();
    EspeakEngine paused(EspeakEngine::Options{false});
    paused.Speak("Первое предложение здесь. Второе предложение длиннее первого и идёт дальше, и ещё дальше.",
                 SpeakFlags::Async | SpeakFlags::IsXML);
    for (int i = 0; i < 300 && paused.Status().inputWordCharPos < 7; ++i)
        std::this_thread::sleep_for(10ms);
    paused.Pause();
    std::this_thread::sleep_for(100ms);
    // Should the lock be held, the resume after 3 s releases the other calls.
    auto resume = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(3s);
        paused.Resume();
    });
    const auto start = Clock::now();
    EspeakEngine other(EspeakEngine::Options{false});
    auto sink = std::make_shared<DiscardSink>();
    other.setAudioOutputStream(sink);
    other.Speak("Другой голос говорит, пока первый стоит на паузе.", SpeakFlags::IsXML);
    EXPECT_FALSE(EspeakLibrary::instance().phonemesOf("замок").empty());
    const auto took = Clock::now() - start;
    EXPECT_GT(sink->samples(), 0u);
    EXPECT_LT(took, 1500ms);
    EXPECT_TRUE(paused.paused());
    EXPECT_EQ(paused.Status().runningState, RunningState::IsSpeaking);
    resume.wait();
    paused.Speak("", SpeakFlags::PurgeBeforeSpeak);
    EXPECT_TRUE(paused.WaitUntilDone(2000));
}

} // namespace
} // namespace akc::speech
