#pragma once
// The recording settings of the settings dialog ("TTS" and "WAV MP3" pages) as the
// settings file stores them, for readers without the dialog.
#include "core/settings/settings_store.h"
#include "core/speech/encoder_config.h"

namespace akc {

struct StoredRecordingSettings {
    bool useMp3 = false; // "Использовать настройки MP3:"
    bool split = true;
    int minutes = 10;
    int pauseMs = 500;
    speech::Mp3Settings mp3;
};

StoredRecordingSettings readRecordingSettings(const SettingsStore& store);

} // namespace akc
