/*
 * Turns the list of command voices into flat numbered settings entries and back. Both directions
 * build their entry names with the same helper, so a field must be read and written under one
 * spelling. Reading fills gaps with defaults and drops unusable voices, while writing clears the
 * section first and numbers the voices afresh from 1. A voice's number is therefore just its place
 * in the list and may change between a read and the next write.
 */
#include "core/settings/command_voices.h"

#include <algorithm>

namespace akc {
namespace {

// For n = 2 and field "Name" this gives "Voice2.Name".
std::string key(int n, const char* field) {
    return "Voice" + std::to_string(n) + "." + field;
}

} // namespace

std::vector<speech::CommandVoice> readCommandVoices(const SettingsStore& store) {
    std::vector<speech::CommandVoice> out;
    // A missing or negative count reads as no voices, and the upper bound keeps a damaged file
    // from making the loop run for ages.
    const long long count = std::clamp(store.getInt(kCommandVoicesSection, "Count").value_or(0), 0LL, 1000LL);
    for (int n = 1; n <= count; ++n) {
        const char* s = kCommandVoicesSection;
        speech::CommandVoice v;
        v.name = store.getString(s, key(n, "Name")).value_or("");
        v.command = store.getString(s, key(n, "Command")).value_or("");
        v.pcmRate = static_cast<int>(store.getInt(s, key(n, "PcmRate")).value_or(0));
        v.sampleRate = static_cast<int>(store.getInt(s, key(n, "SampleRate")).value_or(0));
        // A missing entry and a name stressStyleFromName does not know both end as Acute.
        v.stress = speech::stressStyleFromName(store.getString(s, key(n, "Stress")).value_or(""))
                       .value_or(speech::StressStyle::Acute);
        v.timeoutSeconds = static_cast<int>(store.getInt(s, key(n, "Timeout")).value_or(60));
        v.quietMs = static_cast<int>(store.getInt(s, key(n, "QuietMs")).value_or(500));
        // Compared with the voices already accepted, so a voice dropped for its empty command does
        // not reserve its name.
        const bool taken =
            std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.name == v.name; });
        // A rejected voice is skipped without ending the loop, so a gap in the numbering does not
        // hide the voices after it.
        if (!v.name.empty() && !v.command.empty() && !taken)
            out.push_back(std::move(v));
    }
    return out;
}

void writeCommandVoices(SettingsStore& store, const std::vector<speech::CommandVoice>& voices) {
    const char* s = kCommandVoicesSection;
    // The names are copied first because removing entries while walking the section would change
    // the container under the loop.
    std::vector<std::string> old;
    if (const auto* section = store.section(s))
        for (const auto& [k, v] : *section)
            old.push_back(k);
    // Without this, saving two voices over three would leave the "Voice3" entries behind.
    for (const auto& k : old)
        store.remove(s, k);
    store.setInt(s, "Count", static_cast<long long>(voices.size()));
    int n = 0;
    for (const speech::CommandVoice& v : voices) {
        ++n;
        store.setString(s, key(n, "Name"), v.name);
        store.setString(s, key(n, "Command"), v.command);
        store.setInt(s, key(n, "PcmRate"), v.pcmRate);
        store.setInt(s, key(n, "SampleRate"), v.sampleRate);
        store.setString(s, key(n, "Stress"), speech::stressStyleName(v.stress));
        store.setInt(s, key(n, "Timeout"), v.timeoutSeconds);
        store.setInt(s, key(n, "QuietMs"), v.quietMs);
    }
}

} // namespace akc
