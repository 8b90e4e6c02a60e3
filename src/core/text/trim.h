#pragma once
// Trimming of TrimCharacters: U+0000..U+0020, U+007F, U+0080..U+009F, U+00A0,
// U+2007, U+200E, U+200F, U+2026, U+FEFF. Works on UTF-8; invalid bytes are kept.
#include <string>
#include <string_view>

namespace akc {

bool isTrimCharacter(char32_t cp);
std::string_view trimText(std::string_view s);
std::string_view trimLeft(std::string_view s);
std::string_view trimRight(std::string_view s);
// Bytes 0..32 trimmed at both ends: how list files trim their fields.
std::string_view trimControlBytes(std::string_view s);
// Every run of bytes 0..32 and no-break spaces as one space, none at either end: text
// gathered from markup, for a player or a tag to show.
std::string squeezeSpaces(std::string_view s);
// True when nothing remains of the line after trimming.
inline bool isBlankLine(std::string_view s) {
    return trimText(s).empty();
}

} // namespace akc
