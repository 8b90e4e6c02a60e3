#pragma once
// The pure rules of recording a text into audio files: how long a part may be, how the
// parts are named, which lines go into which part and what is spoken for each line.
#include "core/audio/audio_file_format.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc::speech {

// The part limit in characters: minutes × 1048 when splitting, else 1 024 000.
std::size_t recordingPartLimit(bool split, int minutes);

// The expected recording time of a text of chars characters, "hh:nn:ss":
// (chars div 800) × 2 seconds, doubled again when an encoder makes more than a WAV.
std::string recordingTimeEstimate(std::size_t chars, AudioFileFormat format);
// The time a recording of chars characters takes at charsPerSecond, "hh:nn:ss".
std::string recordingTimeAt(std::size_t chars, double charsPerSecond);

// The parts' base name: the file name without its extension, or, with an output
// folder, the folder and the file's own name without extension.
std::string recordingBaseName(const std::string& fileName, const std::string& outputFolder);

// base + "_" + n as at least three digits + extension (".wav").
std::string numberedPartName(const std::string& base, int n, const std::string& extension);

// The recording lines grouped into parts of at most limitChars characters (code points).
// A line longer than the limit is cut at sentence ends (else at blanks), so that every
// part holds text and the parts move on.
std::vector<Lines> recordingParts(const Lines& lines, std::size_t limitChars);

// A recording of lines that are all blank would hold nothing but pauses.
inline constexpr const char* kNothingToRecord = "Нет текста для записи.";
bool hasTextToRecord(const Lines& lines);

} // namespace akc::speech
