#pragma once
// Which installed voice a start takes from what the settings file stored.
#include "core/speech/engine.h"

#include <optional>
#include <string>
#include <vector>

namespace akc::speech {

struct StoredVoice {
    int index = -1;     // in the voices; -1: none chosen (the engine's default voice speaks)
    std::string notice; // why the stored voice was not taken; empty when it was
};

// A stored id decides: a voice no longer installed gives the first voice and a notice,
// never the voice that now stands at its old position. A file without an id (an older
// version) gives its list position: -1 there (written once the list had been emptied at
// exit) means the first voice, a position past the list none.
StoredVoice chooseStoredVoice(const std::vector<VoiceInfo>& voices, const std::optional<std::string>& id,
                              std::optional<long long> index);

} // namespace akc::speech
