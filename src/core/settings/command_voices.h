#pragma once
// The command voices the user added, kept in the settings file: section "CommandVoices",
// for voice N (from 1) the entries "VoiceN.Name", ".Command", ".PcmRate", ".SampleRate",
// ".Stress", ".Timeout", ".QuietMs", and "Count".
#include "core/settings/settings_store.h"
#include "core/voices/command_voice.h"

#include <vector>

namespace akc {

inline constexpr const char* kCommandVoicesSection = "CommandVoices";

// The voices in order; a voice without a name or a command is left out, and a later
// voice of a name already taken too.
std::vector<speech::CommandVoice> readCommandVoices(const SettingsStore& store);
// Replaces the section's entries.
void writeCommandVoices(SettingsStore& store, const std::vector<speech::CommandVoice>& voices);

} // namespace akc
