#pragma once
// Base64 as e-books embed their pictures: the standard alphabet, lines broken anywhere.
#include <string>
#include <string_view>

namespace akc {

// Decodes text into out, skipping white space. False (out unspecified) for a character
// outside the alphabet, padding before the end, or a stray last character.
bool decodeBase64(std::string_view text, std::string& out);

} // namespace akc
