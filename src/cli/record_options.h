#pragma once
// The record command's options: what the call says, what the settings decide, and the
// parts of an earlier recording where the new one would go.
#include "cli/arg_parser.h"
#include "core/recording/recording.h"
#include "core/settings/program_options.h"

#include <string>

namespace akc::cli {

// --split's minutes, 5..60; 0 without --split, -1 after a usage message.
int splitMinutes(const std::string& cmd, const ParsedArgs& parsed);
// The options of the call that the settings do not decide; false after a usage message.
bool audiobookOptions(const std::string& cmd, const ParsedArgs& parsed, AudioFileFormat format,
                      speech::RecordingOptions& options);
// Parts of an earlier recording where these go would mix with them: refused, or with
// --force removed first.
void replaceEarlierParts(const std::string& out, const speech::RecordingOptions& options, bool force);
// The settings: the file --mp3-settings names, else the program's own.
ProgramOptions recordingSettings(const ParsedArgs& parsed);
// MP3 is made: the library loaded, the encoder record from the settings.
speech::EncoderConfig mp3Config(const ParsedArgs& parsed, const RecordingSettings& stored,
                                speech::LameLibrary& lame);

} // namespace akc::cli
