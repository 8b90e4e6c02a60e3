#pragma once
// Engines made from their name, and the voices of every engine, so that the window and
// the command line hold a speech::Engine and never know which synthesiser is behind it:
// espeak-ng through its library, and each command voice (an installed speech program).
#include "core/speech/engine.h"
#include "core/voices/command_voice.h"

#include <memory>
#include <string>
#include <vector>

namespace akc::speech {

// espeak-ng through its library.
inline constexpr const char* kEspeakEngineName = "espeak-ng";
// A command voice's engine is this followed by the voice's name.
inline constexpr const char* kCommandEnginePrefix = "command:";

struct EngineOptions {
    bool useSoundDevice = true;              // false: the paced stand-in (tests, the command line)
    std::vector<CommandVoice> commandVoices; // the voices the user added
};

// A voice and the engine that speaks it.
struct EngineVoice {
    std::string engine; // a name makeEngine takes
    VoiceInfo voice;
    std::string definition; // what the engine is made from (a command voice's settings)
    bool operator==(const EngineVoice& o) const {
        return engine == o.engine && voice.id == o.voice.id && voice.description == o.voice.description &&
               definition == o.definition;
    }
};

// The names makeEngine takes, espeak-ng first, then a command voice's each.
std::vector<std::string> availableEngines(const EngineOptions& options);
// Every engine's voices: the command voices (the user's own) first, then espeak-ng's.
std::vector<EngineVoice> availableVoices(const EngineOptions& options);
// The engine of a voice id (the first engine that has it); empty when none has.
std::string engineOfVoice(const std::vector<EngineVoice>& voices, const std::string& voiceId);

// Null, with *error telling why when given, for a name no engine has.
std::unique_ptr<Engine> makeEngine(const std::string& name, const EngineOptions& options,
                                   std::string* error = nullptr);
// The engine of one command voice (also one not in the options: the command line's).
std::unique_ptr<Engine> makeCommandEngine(const CommandVoice& voice, const EngineOptions& options);

} // namespace akc::speech
