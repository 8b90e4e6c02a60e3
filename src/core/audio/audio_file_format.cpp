/*
 * Maps list positions, stored numbers and file names to an output format, and a format to its
 * encoder. The lookups share one table whose row index equals the enum value, so rows, enum and
 * list positions must stay in step. Lookups by position or extension fall back to a usable format,
 * while making an encoder can yield null.
 */
#include "core/audio/audio_file_format.h"

#include "core/audio/lame_layer.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <filesystem>

namespace akc::speech {

const std::vector<AudioFileFormatInfo>& audioFileFormats() {
    static const std::vector<AudioFileFormatInfo> formats = {
        {AudioFileFormat::Wav, "WAV", ".wav", "Аудиофайлы (WAV, MP3) (*.wav *.mp3)", false, false},
        {AudioFileFormat::Mp3, "MP3", ".mp3", "Аудиофайлы (WAV, MP3) (*.wav *.mp3)", true, false},
        {AudioFileFormat::M4b, "M4B", ".m4b", "Аудиокнига M4B (*.m4b)", false, true},
    };
    return formats;
}

const AudioFileFormatInfo& formatInfo(AudioFileFormat format) {
    return audioFileFormats()[static_cast<std::size_t>(format)];
}

AudioFileFormat audioFileFormatAt(int position) {
    const int last = static_cast<int>(audioFileFormats().size()) - 1;
    // Position 7 clamps to 2 and gives M4b; -1 clamps to 0 and gives Wav.
    return audioFileFormats()[static_cast<std::size_t>(std::clamp(position, 0, last))].format;
}

AudioFileFormat audioFileFormatOf(const std::string& path) {
    const std::string ext = toLowerUtf8(std::filesystem::path(path).extension().string());
    for (const AudioFileFormatInfo& f : audioFileFormats())
        if (ext == f.extension)
            return f.format;
    return AudioFileFormat::Wav;
}

std::unique_ptr<AudioEncoder> makeEncoder(AudioFileFormat format, const EncoderChoice& choice) {
    switch (format) {
    case AudioFileFormat::Mp3:
        // The library is dereferenced below, so a missing or unloaded one ends here.
        if (!choice.lame || !choice.lame->loaded())
            return nullptr;
        return makeMp3Encoder(*choice.lame, choice.mp3);
    case AudioFileFormat::M4b:
        return makeM4bEncoder(choice.m4bKbps);
    case AudioFileFormat::Wav:
        break;
    }
    return makeWavEncoder();
}

} // namespace akc::speech
