#pragma once
// The program's options as one value: what the settings dialog and the search-pattern
// dialog show, with their design defaults. The settings file keeps them under the
// dialogs' entries ("Control.Property" in the sections "TForm2" and "TForm4"), so a
// file written by an older version loads the same. A copy can go to a worker or to
// the command line; nothing here reads a widget.
#include "core/audio/audio_file_format.h"
#include "core/audio/encoder_config.h"
#include "core/settings/settings_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace akc {

// Whole, in parts of about `minutes`, or one part per chapter of the book.
enum class AudioSplit { None = 0, ByMinutes = 1, ByChapters = 2 };

// The "WAV MP3" page: what a recording writes.
struct RecordingSettings {
    AudioFileFormat format = AudioFileFormat::Wav;
    AudioSplit split = AudioSplit::ByMinutes;
    int minutes = 10;      // 5..60
    bool useMp3 = false;   // "Использовать настройки MP3:"
    bool keepWav = false;  // the WAV beside its MP3
    int m4bKbps = 64;      // 32..128
    int jobs = 0;          // lines spoken at once, 1..32; 0: one per core
    int streamFormat = -1; // "Частота дискретизации WAV", none chosen
    speech::Mp3Settings mp3;

    bool operator==(const RecordingSettings&) const = default;
};

struct ProgramOptions {
    std::string dictionaryFile = "all_omographs.hmg";
    int contextWords = 3; // not stored: 3 at every start
    std::string plsFolder;
    std::vector<std::string> activeDictionaryList; // PLS files in indexing order
    std::uint32_t backgroundColor = 0xFFFFFF;
    int fontSizeIndex = -1;
    int fontSize = 0; // points; 0 = not set
    bool openFilesInProgramFolder = true;
    bool autoloadLastFile = false;
    std::string reopenFileName;
    bool autoSaveOmo = false;
    RecordingSettings recording;
    int readBufferKb = 500;     // 50..500
    int paragraphPauseMs = 500; // 0..1200
    std::string patternTemplate = "((^)|(\\s))($$)";

    bool operator==(const ProgramOptions&) const = default;
};

// Entries the store lacks, or holds in a form that is not a value of theirs, keep their
// defaults; numbers past a spin box's range are clamped, list positions past the list's
// end are ignored (as the dialogs themselves treat them).
ProgramOptions readProgramOptions(const SettingsStore& store);
void writeProgramOptions(SettingsStore& store, const ProgramOptions& options);

} // namespace akc
