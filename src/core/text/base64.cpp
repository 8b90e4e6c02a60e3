/*
 * Decodes Base64 through a lookup table built at compile time. The loop takes four characters at
 * once while all belong to the alphabet, and goes one by one around white space. The output starts
 * at its largest possible size and is cut to the bytes written.
 */
#include "core/text/base64.h"

#include <array>
#include <cstdint>

namespace akc {

namespace {

// Both markers have the top two bits set, while alphabet values end at 63, so one test with 0xC0
// covers four characters.
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kBad = 0xFF;

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t)
        v = kBad;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    for (char c : {' ', '\t', '\r', '\n'})
        t[static_cast<unsigned char>(c)] = kSkip;
    return t;
}
constexpr auto kTable = makeTable();

} // namespace

bool decodeBase64(std::string_view text, std::string& out) {
    // put() checks no bounds and relies on this size: whole groups plus room for the tail.
    out.resize(text.size() / 4 * 3 + 3);
    char* o = out.data();
    auto put = [&o](std::uint32_t group) {
        *o++ = static_cast<char>(group >> 16);
        *o++ = static_cast<char>(group >> 8 & 0xFF);
        *o++ = static_cast<char>(group & 0xFF);
    };
    auto value = [&text](std::size_t i) { return kTable[static_cast<unsigned char>(text[i])]; };
    std::uint32_t group = 0;
    int held = 0; // sextets in group
    std::size_t i = 0;
    while (i < text.size() && text[i] != '=') {
        // Four characters of the alphabet at once: the run of a line between breaks.
        if (held == 0 && i + 4 <= text.size()) {
            const std::uint32_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
            if (((a | b | c | d) & 0xC0) == 0) {
                put(a << 18 | b << 12 | c << 6 | d);
                i += 4;
                continue;
            }
        }
        const std::uint8_t v = value(i++);
        if (v == kBad)
            return false;
        if (v == kSkip)
            continue;
        // group is never cleared; bits of earlier groups move above bit 23 and the casts to char
        // cut them off.
        group = group << 6 | v;
        if (++held == 4) {
            put(group);
            held = 0;
        }
    }
    // Only padding and white space may follow the first '='.
    for (; i < text.size(); ++i)
        if (text[i] != '=' && value(i) != kSkip)
            return false;
    // One leftover character carries 6 bits, too few for a byte.
    if (held == 1)
        return false;
    // Two sextets make 12 bits, one byte with 4 bits dropped: "QQ" gives (16 << 6 | 16) >> 4 = 65,
    // the letter A. Three make two bytes with 2 bits dropped. Missing padding is accepted.
    if (held == 2)
        *o++ = static_cast<char>(group >> 4);
    if (held == 3) {
        *o++ = static_cast<char>(group >> 10);
        *o++ = static_cast<char>(group >> 2 & 0xFF);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

} // namespace akc
