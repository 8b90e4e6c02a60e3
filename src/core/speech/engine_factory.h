#pragma once
// Engines made from their name, and the voices of every engine, so that the window and
// the command line hold a speech::Engine and never know which synthesiser is behind it.
#include "core/speech/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace akc::speech {

// espeak-ng through its library.
inline constexpr const char* kEspeakEngineName = "espeak-ng";

struct EngineOptions {
    bool useSoundDevice = true; // false: the paced stand-in (tests, the command line)
};

// A voice and the engine that speaks it.
struct EngineVoice {
    std::string engine; // a name makeEngine takes
    VoiceInfo voice;
    bool operator==(const EngineVoice& o) const {
        return engine == o.engine && voice.id == o.voice.id && voice.description == o.voice.description;
    }
};

// The names makeEngine takes, espeak-ng first.
std::vector<std::string> availableEngines(const EngineOptions& options);
// Every engine's voices, in the order of availableEngines.
std::vector<EngineVoice> availableVoices(const EngineOptions& options);
// The engine of a voice id (the first engine that has it); empty when none has.
std::string engineOfVoice(const std::vector<EngineVoice>& voices, const std::string& voiceId);

// Null, with *error telling why when given, for a name no engine has.
std::unique_ptr<Engine> makeEngine(const std::string& name, const EngineOptions& options,
                                   std::string* error = nullptr);

} // namespace akc::speech
