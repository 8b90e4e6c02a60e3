#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace akc {

using Lines = std::vector<std::string>;

// Splits at CR LF, CR or LF. A trailing line break does not add an empty last line;
// an empty text gives no lines.
Lines splitLines(std::string_view text);
// The lines of a text as a text view holds them: the same split, but a line break at
// the end leaves an empty last line, so joinLines gives the text back.
Lines splitViewLines(std::string_view text);
// Joins with CR LF, no line break after the last line.
std::string joinLines(const Lines& lines, std::string_view sep = "\r\n");

} // namespace akc
