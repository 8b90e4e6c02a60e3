/*
 * Turns engine names into engines and voice lists; a new engine needs its name in availableEngines
 * and a branch in both availableVoices and makeEngine.
 */
#include "core/speech/engine_factory.h"

#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"

namespace akc::speech {

std::vector<std::string> availableEngines(const EngineOptions& /*options*/) {
    return {kEspeakEngineName};
}

std::vector<EngineVoice> availableVoices(const EngineOptions& options) {
    std::vector<EngineVoice> out;
    for (const std::string& engine : availableEngines(options)) {
        // The first call to instance() starts the library; if that fails, its list is empty and no
        // voice is added.
        if (engine == kEspeakEngineName)
            for (const VoiceInfo& v : EspeakLibrary::instance().voices())
                out.push_back({engine, v});
    }
    return out;
}

std::string engineOfVoice(const std::vector<EngineVoice>& voices, const std::string& voiceId) {
    for (const EngineVoice& v : voices)
        if (v.voice.id == voiceId)
            return v.engine;
    return {};
}

std::unique_ptr<Engine> makeEngine(const std::string& name, const EngineOptions& options,
                                   std::string* error) {
    if (name == kEspeakEngineName)
        return std::make_unique<EspeakEngine>(EspeakEngine::Options{options.useSoundDevice});
    // Written on failure only: after success the caller's string keeps its old content.
    if (error)
        *error = "Синтезатор речи \"" + name + "\" не найден";
    return nullptr;
}

} // namespace akc::speech
