/*
 * Cuts a search template in two: "(^|\s)($$)(\b|$)" gives "(^|\s)(" and ")(\b|$)", halves that
 * need not compile alone; a later "$$" stays in the suffix.
 */
#include "core/homographs/pattern_template.h"

namespace akc {

PatternParts splitPatternTemplate(std::string_view patternTemplate) {
    PatternParts parts;
    const auto at = patternTemplate.find("$$");
    if (at == std::string_view::npos)
        return parts;
    parts.PatternPrefix = std::string(patternTemplate.substr(0, at));
    parts.PatternSuffix = std::string(patternTemplate.substr(at + 2));
    parts.hasPlaceholder = true;
    return parts;
}

} // namespace akc
