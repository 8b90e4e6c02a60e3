/*
 * Turns engine names into engines and lists the voices behind each name. A listed voice carries
 * its engine's name, which makeEngine accepts, so both must build it from the same prefix and
 * voice name. Nothing is kept here between calls: command voices come from the options passed in,
 * the others from the shared espeak-ng library object.
 */
#include "core/voices/engine_factory.h"

#include "core/speech/espeak_engine.h"
#include "core/speech/espeak_library.h"
#include "core/voices/command_engine.h"

namespace akc::speech {
namespace {

// Joins every setting except the name, so EngineVoice's comparison notices an edited voice whose
// id stayed the same. A setting added to CommandVoice must be added here too.
std::string definitionOf(const CommandVoice& v) {
    return v.command + "\n" + std::to_string(v.pcmRate) + "\n" + std::to_string(v.sampleRate) + "\n" +
           stressStyleName(v.stress) + "\n" + std::to_string(v.timeoutSeconds) + "\n" +
           std::to_string(v.quietMs);
}

} // namespace

std::vector<std::string> availableEngines(const EngineOptions& options) {
    std::vector<std::string> out = {kEspeakEngineName};
    for (const CommandVoice& v : options.commandVoices)
        out.push_back(kCommandEnginePrefix + v.name);
    return out;
}

std::vector<EngineVoice> availableVoices(const EngineOptions& options) {
    // The user's own voices first: espeak-ng brings a hundred variants.
    std::vector<EngineVoice> out;
    for (const CommandVoice& v : options.commandVoices)
        out.push_back({kCommandEnginePrefix + v.name, {v.name, v.name}, definitionOf(v)});
    for (const VoiceInfo& v : EspeakLibrary::instance().voices())
        out.push_back({kEspeakEngineName, v, {}});
    return out;
}

// The first match wins: in availableVoices's order, a command voice hides an espeak-ng voice with
// the same id.
std::string engineOfVoice(const std::vector<EngineVoice>& voices, const std::string& voiceId) {
    for (const EngineVoice& v : voices)
        if (v.voice.id == voiceId)
            return v.engine;
    return {};
}

std::unique_ptr<Engine> makeCommandEngine(const CommandVoice& voice, const EngineOptions& options) {
    return std::make_unique<CommandEngine>(voice, CommandEngine::Options{options.useSoundDevice});
}

std::unique_ptr<Engine> makeEngine(const std::string& name, const EngineOptions& options,
                                   std::string* error) {
    if (name == kEspeakEngineName)
        return std::make_unique<EspeakEngine>(EspeakEngine::Options{options.useSoundDevice});
    if (name.starts_with(kCommandEnginePrefix)) {
        // "command:Anna" leaves "Anna", which must match a voice's name exactly.
        const std::string voice = name.substr(std::string_view(kCommandEnginePrefix).size());
        for (const CommandVoice& v : options.commandVoices)
            if (v.name == voice)
                return makeCommandEngine(v, options);
    }
    if (error)
        *error = "Синтезатор речи \"" + name + "\" не найден";
    return nullptr;
}

} // namespace akc::speech
