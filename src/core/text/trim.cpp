/*
 * Trims text by moving the ends of a view, so the trimming functions copy nothing and their
 * results point into the caller's bytes. trimLeft and trimRight decode whole characters and stop
 * at the first that is not a trim character or not valid UTF-8; trimControlBytes compares single
 * bytes. squeezeSpaces alone builds a new string.
 */
#include "core/text/trim.h"

#include "core/text/encoding.h"

namespace akc {

bool isTrimCharacter(char32_t cp) {
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0x2007 || cp == 0x200E || cp == 0x200F ||
           cp == 0x2026 || cp == 0xFEFF;
}

namespace {
// Length of the valid UTF-8 character ending at s[end-1], 0 when none.
std::size_t lastCharLen(std::string_view s, std::size_t end) {
    // Steps back over at most three continuation bytes to a lead byte, whose length must reach
    // exactly to end; a stray continuation byte or a cut sequence gives 0, which stops trimRight.
    std::size_t start = end;
    for (std::size_t k = 0; k < 4 && start > 0; ++k) {
        --start;
        unsigned char b = static_cast<unsigned char>(s[start]);
        if ((b & 0xC0) != 0x80) {
            std::size_t len = utf8SeqLen(b);
            return start + len == end ? len : 0;
        }
    }
    return 0;
}
} // namespace

std::string_view trimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        char32_t cp = decodeUtf8(s, j);
        if (cp == 0xFFFD && j == i + 1 && static_cast<unsigned char>(s[i]) >= 0x80)
            break; // invalid byte
        if (!isTrimCharacter(cp))
            break;
        i = j;
    }
    return s.substr(i);
}

std::string_view trimRight(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        std::size_t len = lastCharLen(s, end);
        if (len == 0)
            break;
        std::size_t j = end - len;
        char32_t cp = decodeUtf8(s, j);
        if (j != end || !isTrimCharacter(cp))
            break;
        end -= len;
    }
    return s.substr(0, end);
}

std::string_view trimText(std::string_view s) {
    return trimRight(trimLeft(s));
}

std::string_view trimControlBytes(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

std::string squeezeSpaces(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool space = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) <= 0x20) {
            space = true;
            continue;
        }
        // At the last byte substr gives one byte, which can't equal the two of a no-break space.
        if (s.substr(i, 2) == "\u00A0") {
            space = true;
            ++i;
            continue;
        }
        // A gap is only remembered and written before the next kept byte, so none appears at
        // either end: " a \t b " gives "a b".
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += s[i];
    }
    return out;
}

} // namespace akc
