#include "core/text/base64.h"

#include <array>
#include <cstdint>

namespace akc {

namespace {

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
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int held = 0; // sextets in group
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const std::uint8_t v = kTable[static_cast<unsigned char>(text[i])];
        if (v == kSkip)
            continue;
        if (v == kBad)
            return false;
        group = group << 6 | v;
        if (++held == 4) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            held = 0;
        }
    }
    // Only padding and white space may follow the first '='.
    for (; i < text.size(); ++i)
        if (text[i] != '=' && kTable[static_cast<unsigned char>(text[i])] != kSkip)
            return false;
    if (held == 1)
        return false;
    if (held == 2)
        out += static_cast<char>(group >> 4);
    if (held == 3) {
        out += static_cast<char>(group >> 10);
        out += static_cast<char>(group >> 2 & 0xFF);
    }
    return true;
}

} // namespace akc
