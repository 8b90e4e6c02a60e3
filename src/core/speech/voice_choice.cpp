/*
 * Picks a voice by stored id first, then by stored position, and otherwise takes the first one.
 */
#include "core/speech/voice_choice.h"

#include <algorithm>

namespace akc::speech {

StoredVoice chooseStoredVoice(const std::vector<VoiceInfo>& voices, const std::optional<std::string>& id,
                              std::optional<long long> index) {
    if (voices.empty())
        return {};
    const auto count = static_cast<long long>(voices.size());
    // An empty id counts as no id, and the position decides.
    if (id && !id->empty()) {
        const auto it =
            std::find_if(voices.begin(), voices.end(), [&](const VoiceInfo& v) { return v.id == *id; });
        if (it != voices.end())
            return {static_cast<int>(it - voices.begin()), {}};
        return {0, "Голос «" + *id + "» не найден: выбран голос «" + voices[0].description + "»."};
    }
    // With three voices, position 3 gives none, 2 gives the last, and -1 or no position gives the
    // first.
    if (index && *index >= count)
        return {};
    if (index && *index >= 0)
        return {static_cast<int>(*index), {}};
    return {0, {}};
}

} // namespace akc::speech
