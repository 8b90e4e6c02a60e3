#pragma once
// The speech engine over libespeak-ng: the queue, the threads, pause and stop are the
// shared base's; this adds the synthesis (markup and marked stresses translated, the
// library called with its lock held only around its own calls) and espeak's voices.
#include "core/speech/queued_engine.h"
#include "core/speech/stress.h"

#include <memory>
#include <string>

namespace akc::speech {

class EspeakEngine : public QueuedEngine {
public:
    using Options = QueuedEngine::Options;
    // Without voice data the engine has no voices and speaks nothing (see initError()).
    EspeakEngine();
    explicit EspeakEngine(Options options);
    ~EspeakEngine() override;

    std::vector<VoiceInfo> GetVoices() const override;
    AudioFormat audioFormat() const override;
    std::string initError() const override;

protected:
    bool synthesise(const SynthesisJob& job, SynthesisOutput& out) override;
    bool ready() const override;

private:
    std::unique_ptr<StressRewriter> m_stress; // used on the synthesising thread only
};

// One text through the library (its mutex held only around the library's own calls):
// markup and marked stresses translated, the voice and rate of the job; false when out
// was stopped. `stress` reads words with the library (textToPhonemesLocked).
bool synthesiseWithEspeak(const SynthesisJob& job, SynthesisOutput& out, StressRewriter& stress);

} // namespace akc::speech
