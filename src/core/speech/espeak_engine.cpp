#include "core/speech/espeak_engine.h"

#include "core/speech/espeak_library.h"
#include "core/speech/markup.h"
#include "core/speech/synth_callback.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace akc::speech {

namespace {

// Takes espeak's samples and word events for one text: the events' positions in the
// synthesiser's text are turned into the caller's, and both go to the engine's output.
class Target : public SynthTarget {
public:
    Target(SynthesisOutput& out, const PositionMap& map, std::uint64_t offset)
        : m_out(out), m_map(map), m_offset(offset) {}

    bool take(const std::int16_t* samples, int count, const espeak_EVENT* events) override {
        for (const espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
            if (e->type == espeakEVENT_WORD && e->text_position > 0) {
                const auto outPos = static_cast<std::size_t>(e->text_position - 1);
                const auto outLen = static_cast<std::size_t>(std::max(e->length, 0));
                const std::size_t wordPos = m_map.userStart(outPos);
                const std::size_t wordEnd = std::max(wordPos, m_map.userEnd(outPos + outLen));
                m_out.word(static_cast<std::uint64_t>(e->sample) + m_offset, wordPos, wordEnd - wordPos);
            }
        if (count <= 0)
            return !m_out.stopped();
        return m_out.samples(samples, static_cast<std::size_t>(count));
    }

private:
    SynthesisOutput& m_out;
    const PositionMap& m_map;
    std::uint64_t m_offset; // samples played before the synthesiser's own
};

} // namespace

EspeakEngine::EspeakEngine() : EspeakEngine(Options{}) {}

EspeakEngine::EspeakEngine(Options options) : QueuedEngine(options, "ru") {
    EspeakLibrary& lib = EspeakLibrary::instance();
    // Used on the synthesising thread only, with the library's mutex held.
    m_stress = std::make_unique<StressRewriter>(
        [&lib](const std::string& w) { return lib.textToPhonemesLocked(w); });
}

EspeakEngine::~EspeakEngine() {
    shutdown();
}

std::vector<VoiceInfo> EspeakEngine::GetVoices() const {
    return EspeakLibrary::instance().voices();
}

AudioFormat EspeakEngine::audioFormat() const {
    return EspeakLibrary::instance().format();
}

std::string EspeakEngine::initError() const {
    return EspeakLibrary::instance().error();
}

bool EspeakEngine::ready() const {
    return EspeakLibrary::instance().ready();
}

bool EspeakEngine::synthesise(const SynthesisJob& job, SynthesisOutput& out) {
    return synthesiseWithEspeak(job, out, *m_stress);
}

bool synthesiseWithEspeak(const SynthesisJob& job, SynthesisOutput& out, StressRewriter& stress) {
    EspeakLibrary& lib = EspeakLibrary::instance();
    // The library's lock covers only its own calls: the samples go to memory, and
    // playing them (or a pause) happens on the engine's other thread.
    std::lock_guard espeakLock(lib.mutex());
    const Translated tr = translateForSynthesis(job.text, job.xml, stress);
    out.notice(tr.notice);
    if (out.stopped())
        return false;
    if (!lib.selectVoiceLocked(job.voice))
        lib.selectVoiceLocked("ru");
    espeak_SetParameter(espeakRATE, EspeakLibrary::wordsPerMinute(job.rate), 0);
    // The pauses the text opens with: the synthesiser drops silence before its first sound.
    const auto leading = static_cast<std::uint64_t>(job.format.sampleRate) *
                         static_cast<std::uint64_t>(std::max<std::int64_t>(tr.leadingSilenceMs, 0)) / 1000;
    if (!out.silence(leading))
        return false;
    Target target(out, tr.map, leading);
    setSynthTarget(&target);
    espeak_Synth(tr.text.c_str(), tr.text.size() + 1, 0, POS_CHARACTER, 0, kSynthFlags, nullptr, nullptr);
    setSynthTarget(nullptr);
    return !out.stopped();
}

} // namespace akc::speech
