#pragma once
// Converting a recorded WAV file (PCM, 44-byte header) into MP3 through the encoder layer.
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/text/progress.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace akc::speech {

// LastEncodeResult values besides 0 (success) and the layer's own error codes.
inline constexpr int EncodeRunning = -1;
inline constexpr int EncodeWavNotOpened = -2;
inline constexpr int EncodeMp3NotCreated = -3;

// Converts wav into mp3, setting LastEncodeResult (-1 while running, then 0 or an error
// code; open and create failures return quietly). Progress every 64 chunks: with
// progressInBar the position (0..100) is set, otherwise the status shows
// "Преобразование в <mp3> <pct>%". progress.cancelled() ends the conversion early (the
// stream is still flushed and closed, the result is 0). Read, write, encode and flush
// failures throw UserError with the program's text, after both files are closed.
// With progressInBar the status and the position are emptied at the end, also on failure.
// The MP3 is written as "mp3.part" and renamed when complete; a failure leaves no MP3.
void EncodeWavToMP3(LameLibrary& lame, const std::string& wav, const std::string& mp3, EncoderConfig config,
                    Progress& progress, bool progressInBar, int& LastEncodeResult);

} // namespace akc::speech
