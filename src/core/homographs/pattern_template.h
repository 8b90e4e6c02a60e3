#pragma once
// The homograph search pattern template: a regular expression with "$$" where
// the homograph goes, e.g. "((^)|(\s))($$)".
#include <string>
#include <string_view>

namespace akc {

inline constexpr std::string_view DefaultPatternTemplate = "((^)|(\\s))($$)";
// What the template dialog's "По умолчанию" button puts into the field.
inline constexpr std::string_view AlternativePatternTemplate = "(^|\\s)($$)(\\b|$)";

struct PatternParts {
    std::string PatternPrefix; // before the first "$$"
    std::string PatternSuffix; // after it
    bool hasPlaceholder = false;
};

// Cuts the template at its first "$$". Without "$$" both halves are empty and
// hasPlaceholder is false (callers that must keep their old halves check it).
PatternParts splitPatternTemplate(std::string_view patternTemplate);

} // namespace akc
