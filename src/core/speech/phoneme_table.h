#pragma once
// Pronunciations of lexicons (IPA, or X-SAMPA when the value is plain ASCII) turned
// into the synthesiser's Russian phonemes.
#include <optional>
#include <string>
#include <string_view>

namespace akc::speech {

// "z a m o k" -> "z|a|m|o|k"; nullopt when a symbol has no Russian counterpart.
// Blanks and "_" separate symbols; stress marks move to the vowel they stress.
std::optional<std::string> lexiconToEspeak(std::string_view pronunciation);

} // namespace akc::speech
