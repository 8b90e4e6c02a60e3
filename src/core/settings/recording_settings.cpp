/*
 * Turns one section of the settings store into a plain struct without changing the store. An entry
 * that is missing or does not parse takes its default, and each stored number is brought into a
 * fixed range, so callers get a complete set of values.
 */
#include "core/settings/recording_settings.h"

#include "core/settings/settings_keys.h"

#include <algorithm>

namespace akc {

StoredRecordingSettings readRecordingSettings(const SettingsStore& store) {
    namespace k = settings_keys;
    const auto section = k::SettingsForm;
    // The clamp runs in long long before the cast, so a number too big for int cannot wrap:
    // 99999999999 stored for the minutes gives 60. The fallback is returned as it is, without the
    // clamp.
    auto integer = [&](std::string_view key, int fallback, int lo, int hi) {
        const auto v = store.getInt(section, key);
        return v ? static_cast<int>(std::clamp<long long>(*v, lo, hi)) : fallback;
    };
    StoredRecordingSettings s;
    s.useMp3 = store.getBool(section, k::UseMp3).value_or(false);
    s.split = store.getBool(section, k::SplitWave).value_or(true);
    s.minutes = integer(k::WavDuration, k::DefaultWavDurationMinutes, 5, 60);
    s.pauseMs = integer(k::ParagraphPause, k::DefaultParagraphPauseMs, 0, 1200);
    s.mp3.sampleRateIndex = integer(k::Mp3SampleRate, k::DefaultMp3SampleRate, -1, 8);
    s.mp3.channelsIndex = integer(k::Mp3Channels, k::DefaultMp3Channels, -1, 2);
    s.mp3.modeIndex = integer(k::Mp3Mode, k::DefaultMp3Mode, -1, 28);
    s.mp3.bitrateIndex = integer(k::Mp3Bitrate, k::DefaultMp3Bitrate, -1, 17);
    s.mp3.bitrateMaxIndex = integer(k::Mp3BitrateMax, k::DefaultMp3BitrateMax, -1, 17);
    s.mp3.vbrQuality = integer(k::Mp3VbrQuality, k::DefaultMp3VbrQuality, 0, 9);
    s.mp3.qualityIndex = integer(k::Mp3Quality, k::DefaultMp3Quality, 0, 9);
    return s;
}

} // namespace akc
