#pragma once
// The formats a recording writes, known in one place: each one's name in the list the
// user picks from, its extension, what it needs and the encoder made for it. A new
// format is a value here, its row in audio_file_format.cpp and its encoder.
#include "core/audio/audio_encoder.h"
#include "core/audio/encoder_config.h"

#include <memory>
#include <string>
#include <vector>

namespace akc {

// The values are the positions in the list the user picks from, which the settings file
// stores ("AudioFormatComboBox.ItemIndex").
enum class AudioFileFormat { Wav = 0, Mp3 = 1, M4b = 2 };

} // namespace akc

namespace akc::speech {

class LameLibrary;

struct AudioFileFormatInfo {
    AudioFileFormat format;
    const char* name;       // as the list shows it
    const char* extension;  // with the dot
    const char* fileFilter; // the save dialog's
    bool needsLame;         // made through the encoder library loaded at run time
    bool wholeBook;         // one file with chapter marks, never parts
};

// Every format, in the list's order.
const std::vector<AudioFileFormatInfo>& audioFileFormats();
const AudioFileFormatInfo& formatInfo(AudioFileFormat format);
// A position in the list (or a stored one), kept within the list.
AudioFileFormat audioFileFormatAt(int position);
// By the file's extension (case-insensitive); an unknown one is WAV.
AudioFileFormat audioFileFormatOf(const std::string& path);

// What the encoders are made with.
struct EncoderChoice {
    LameLibrary* lame = nullptr; // loaded; formats with needsLame take it
    EncoderConfig mp3{};
    int m4bKbps = kDefaultM4bKbps;
};
// The encoder of a format; null for one that needs the encoder library when there is none.
std::unique_ptr<AudioEncoder> makeEncoder(AudioFileFormat format, const EncoderChoice& choice);

} // namespace akc::speech
