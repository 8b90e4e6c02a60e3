#pragma once
// The replacement table every opened text goes through: the no-break space becomes a
// space, the ellipsis character three dots, "?..." "?.." and so on.
#include <array>
#include <string>

namespace akc {

// Bytes whose presence lets a row of the table apply; a reader that looks at every byte
// anyway collects them (seen |= kNormaliseTriggers[byte]) and saves the table's own scan.
enum NormaliseTrigger : unsigned char {
    kNbspTrigger = 1,
    kEllipsisTrigger = 2,
    kMarkTrigger = 4,
    kDotTrigger = 8,
    kCommaTrigger = 16,
};
inline constexpr std::array<unsigned char, 256> kNormaliseTriggers = [] {
    std::array<unsigned char, 256> c{};
    c[0xA0] = kNbspTrigger; // the no-break space's second byte
    c[0xA6] = kEllipsisTrigger | kDotTrigger;
    c['?'] = c['!'] = kMarkTrigger;
    c['.'] = kDotTrigger;
    c[','] = kCommaTrigger;
    return c;
}();

// The rows in their order; `triggers` the bytes seen in the text (rows without theirs
// are skipped). Without them every row looks for itself, which suits a whole text.
void normaliseText(std::string& text, unsigned triggers);
void normaliseText(std::string& text);

} // namespace akc
