// A text as reading and recording hand it to the engine, markup and all: the translation
// for the synthesiser (plain and with markup), then the synthesis of the text into
// memory by the engine the program uses. Only what the synthesiser can take may reach it:
// valid UTF-8 without a NUL, every word of phoneme input within the limit (a longer one
// crashes libespeak-ng); positions map back inside the caller's text; the synthesis ends.
#include "core/audio/audio_sink.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/speech/markup.h"
#include "core/text/encoding.h"
#include "fuzz_support.h"

#include <cstdint>
#include <memory>
#include <mutex>

using namespace akc;
using namespace akc::speech;

namespace {

// Counts the samples. A text still sounding after ten seconds is stopped there, as the
// user's Stop would: a pause of 999 999 ms is markup a book may hold, and what is fuzzed
// here is what reaches the synthesiser, not how long it speaks.
class CappedSink : public AudioSink {
public:
    explicit CappedSink(Engine& engine) : m_engine(engine) {}
    void begin(const AudioFormat& format) override { m_cap = std::uint64_t(format.sampleRate) * 10; }
    void write(const std::int16_t*, std::size_t count) override {
        m_samples += count;
        if (m_samples > m_cap && !m_stopped) {
            m_stopped = true;
            m_engine.Speak("", SpeakFlags::PurgeBeforeSpeak | SpeakFlags::Async);
        }
    }
    bool realTime() const override { return false; }

private:
    Engine& m_engine;
    std::uint64_t m_samples = 0, m_cap = 0;
    bool m_stopped = false;
};

EspeakEngine& engine() {
    static auto* e = new EspeakEngine(EspeakEngine::Options{false});
    return *e;
}

StressRewriter& rewriter() {
    static StressRewriter r([](const std::string& word) {
        EspeakLibrary& lib = EspeakLibrary::instance();
        std::lock_guard lock(lib.mutex());
        return lib.textToPhonemesLocked(word);
    });
    return r;
}

// Every stretch of phoneme input "[[...]]" (a "[" of the text may stand before it) holds
// words the synthesiser can take.
bool phonemeInputsFit(const std::string& text) {
    for (std::size_t at = text.find("[["); at != std::string::npos; at = text.find("[[", at + 2)) {
        std::size_t from = at + 2;
        while (from < text.size() && text[from] == '[')
            ++from;
        const std::size_t to = text.find("]]", from);
        if (!phonemeInputFits(std::string_view(text).substr(from, to == std::string::npos ? to : to - from)))
            return false;
        if (to == std::string::npos)
            break;
        at = to;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t userChars = decodeCodePoints(text).size();
    for (bool xml : {false, true}) {
        const Translated t = translateForSynthesis(text, xml, rewriter());
        AKC_FUZZ_CHECK(isValidUtf8(t.text));
        AKC_FUZZ_CHECK(t.text.find('\0') == std::string::npos);
        AKC_FUZZ_CHECK(phonemeInputsFit(t.text));
        AKC_FUZZ_CHECK(t.userCharCount == userChars);
        AKC_FUZZ_CHECK(t.leadingSilenceMs >= 0);
        const std::size_t outChars = codePointCount(t.text);
        for (std::size_t k = 0; k <= outChars; ++k) {
            AKC_FUZZ_CHECK(t.map.userStart(k) <= userChars);
            AKC_FUZZ_CHECK(t.map.userEnd(k) <= userChars);
        }
    }

    EspeakEngine& e = engine();
    auto sink = std::make_shared<CappedSink>(e);
    e.setAudioOutputStream(sink);
    e.Speak(text, SpeakFlags::IsXML);
    e.setAudioOutputStream(nullptr);
    AKC_FUZZ_CHECK(e.Status().runningState == RunningState::Done);
    const SpeechStatus s = e.Status();
    AKC_FUZZ_CHECK(s.inputWordCharPos + s.inputWordCharLen <= userChars);
    AKC_FUZZ_CHECK(s.inputSentenceCharPos + s.inputSentenceCharLen <= userChars);
    e.takeNotice();
    return 0;
}
