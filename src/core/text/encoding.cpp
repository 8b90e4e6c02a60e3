/*
 * Converts between UTF-8 and code points, Windows-1251, UTF-16LE and the character sets ICU knows,
 * and maps letter case. Input may be damaged, and there are two ways to read it: decodeUtf8 steps
 * over one bad byte at a time and yields 0xFFFD, while utf8PieceAt measures a whole broken
 * sequence for isMostlyUtf8 and repairUtf8. Counting, offsets and cutting walk with decodeUtf8, so
 * they agree on where characters start. No state is kept between calls.
 */
#include "core/text/encoding.h"

#include <array>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace akc {

// C0 and C1 could only begin overlong forms, and F5..FF values past U+10FFFF, so they give 1 as
// continuation bytes do. Once ASCII is ruled out, 1 therefore means "not a lead byte".
std::size_t utf8SeqLen(unsigned char b) {
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 1;
}

// Needs i < s.size(), since the first byte is read unchecked. i moves by at least one on every
// path, so a loop over damaged text ends. A real U+FFFD in the text also returns 0xFFFD but
// advances by 3; callers tell the two apart by that step.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    unsigned char b = p[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    std::size_t len = utf8SeqLen(b);
    if (len == 1 || i + len > n) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For D0
    // 96, 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x16 gives U+0416.
    char32_t cp = b & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char c = p[i + k];
        if ((c & 0xC0) != 0x80) {
            // Only the lead is passed over, so the byte that broke the sequence is read again as a
            // possible start.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // ASCII fast path, 8 bytes at a time.
        while (i + 8 <= n) {
            // memcpy reads the eight bytes at any alignment. The mask tests the top bit of each
            // byte, so byte order does not matter.
            unsigned long long w;
            __builtin_memcpy(&w, s.data() + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t j = i;
        char32_t cp = decodeUtf8(s, j);
        if (cp == 0xFFFD && j == i + 1)
            return false;
        i = j;
    }
    return true;
}

namespace {

// The piece of UTF-8 at p[i], a byte from 0x80 up: a whole character of `length` bytes
// (wellFormed), or the maximal subpart that cannot become one.
struct Utf8Piece {
    std::size_t length;
    bool wellFormed;
};

// Needs i < n. F0 9F 98 before an 'A' fits three bytes and fails on the fourth, giving {3, false},
// where decodeUtf8 would report three bad bytes. An ASCII byte would come back as a broken piece,
// so callers run skipAscii first.
Utf8Piece utf8PieceAt(const unsigned char* p, std::size_t i, std::size_t n) {
    const unsigned char lead = p[i];
    std::size_t need;
    // The second byte's range is narrower after a few leads (no overlong forms, no
    // surrogates, nothing past U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        // E0 80 stops at length 1, as 80 lies below A0; the 80 is then a piece of its own.
        lo = lead == 0xE0 ? 0xA0 : 0x80;
        hi = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        lo = lead == 0xF0 ? 0x90 : 0x80;
        hi = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    std::size_t k = 1;
    for (; k < need && i + k < n; ++k) {
        if (p[i + k] < lo || p[i + k] > hi)
            break;
        // Only the second byte has a narrowed range; later ones take all of 80..BF.
        lo = 0x80;
        hi = 0xBF;
    }
    return {k, k == need};
}

// The bytes up to the next one from 0x80 up (or n), eight at a time.
std::size_t skipAscii(const unsigned char* p, std::size_t i, std::size_t n) {
    while (i + 8 <= n) {
        unsigned long long w;
        __builtin_memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    // Walks the last few bytes, or up to the high byte inside the word that stopped the loop
    // above.
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

} // namespace

// ASCII counts neither for nor against: a plain ASCII or empty text ends with 0 <= 0 and passes.
bool isMostlyUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t chars = 0, bad = 0;
    for (std::size_t i = skipAscii(p, 0, n); i < n; i = skipAscii(p, i, n)) {
        const Utf8Piece piece = utf8PieceAt(p, i, n);
        i += piece.length;
        if (piece.wellFormed) {
            ++chars;
        } else {
            // For a first bad piece with no characters before it, 8 > (n - i) / 2 refuses the text
            // when fewer than 16 bytes are left.
            ++bad;
            // Even if every byte left made a character of two, the pieces would outweigh them.
            if (bad * kUtf8CharsPerBadPiece > chars + (n - i) / 2)
                return false;
        }
    }
    return bad * kUtf8CharsPerBadPiece <= chars;
}

// Good bytes are copied in runs: `done` is the first byte not yet dealt with, and a run is flushed
// when a broken piece ends it. Undamaged text is thus copied by the single append at the end.
std::string repairUtf8(std::string_view s, std::size_t& replaced) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    replaced = 0;
    std::string out;
    // The slack covers a few replacements: U+FFFD takes three bytes, so a lone bad byte adds two.
    out.reserve(n + 16);
    std::size_t done = 0;
    for (std::size_t i = skipAscii(p, 0, n); i < n; i = skipAscii(p, i, n)) {
        const Utf8Piece piece = utf8PieceAt(p, i, n);
        if (!piece.wellFormed) {
            out.append(s, done, i - done);
            out.append("\xEF\xBF\xBD");
            ++replaced;
            done = i + piece.length;
        }
        i += piece.length;
    }
    out.append(s, done, std::string_view::npos);
    return out;
}

// Walks as decodeCodePoints does but stores nothing, so the result equals that vector's size.
std::size_t codePointCount(std::string_view s) {
    std::size_t count = 0, i = 0;
    while (i < s.size()) {
        decodeUtf8(s, i);
        ++count;
    }
    return count;
}

std::vector<char32_t> decodeCodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();)
        out.push_back(decodeUtf8(s, i));
    return out;
}

// cp is encoded as given, with no check for surrogates or values past U+10FFFF, so callers settle
// those first, as utf16leToUtf8 does. U+20AC takes the three-byte branch: E2 from 0xE0 | 2, then
// 82 and AC from the two lower groups of six bits.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t byteOffsetOfChar(std::string_view s, std::size_t charIndex) {
    std::size_t i = 0;
    while (charIndex > 0 && i < s.size()) {
        decodeUtf8(s, i);
        --charIndex;
    }
    return i;
}

// The result is a view into s and lives no longer than its bytes. With six two-byte letters and
// maxBytes 5, the third letter would end at 6, so 4 bytes are kept. A first character longer than
// maxBytes gives an empty view.
std::string_view cutToBytes(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        decodeUtf8(s, j);
        if (j > maxBytes)
            break;
        i = j;
    }
    return s.substr(0, i);
}

namespace {
// Windows-1251 bytes 0x80..0xBF; 0 marks the undefined 0x98.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// 0xC0..0xFF run in the same order as U+0410..U+044F and need no table: 0xE0 gives 0x0410 + 0x20 =
// U+0430. The undefined byte comes back as 0.
char32_t cp1251Decode(unsigned char b) {
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return 0x0410 + (b - 0xC0);
    return kCp1251High[b - 0x80];
}

// Returns an int so that -1, for a character the code page lacks, stays distinct from byte 0xFF,
// which U+044F gives.
int cp1251Encode(char32_t cp) {
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<int>(0xC0 + (cp - 0x0410));
    for (int k = 0; k < 64; ++k)
        if (kCp1251High[k] != 0 && kCp1251High[k] == cp)
            return 0x80 + k;
    return -1;
}
} // namespace

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        // ASCII bypasses the decoder, so a zero byte is kept and a 0 from cp1251Decode can only
        // mean the undefined byte.
        if (b < 0x80) {
            out.push_back(c);
            continue;
        }
        char32_t cp = cp1251Decode(b);
        if (cp)
            appendUtf8(out, cp);
    }
    return out;
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t before = i;
        char32_t cp = decodeUtf8(utf8, i);
        if (cp == 0xFFFD && i == before + 1)
            continue; // invalid byte: dropped
        // A U+FFFD written out in the text gets this far and is dropped too, as the table has no
        // entry for it.
        int e = cp1251Encode(cp);
        if (e >= 0)
            out.push_back(static_cast<char>(e));
    }
    return out;
}

std::string utf16leToUtf8(std::string_view bytes) {
    std::string out;
    const std::size_t units = bytes.size() / 2;
    out.reserve(units * 2);
    // The casts to unsigned char keep a byte such as 0xFF from spreading its sign over the upper
    // bits.
    auto unit = [&](std::size_t k) -> char32_t {
        return static_cast<unsigned char>(bytes[2 * k]) | (static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            char32_t v = unit(k + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // U+1F600. The extra ++k uses up the low half.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++k;
                continue;
            }
        }
        // A half without its partner. Only this unit is used up, so the one after it is read
        // afresh.
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}

// ASCII and the main Russian letters are answered without calling ICU. U+0401 has its own case
// because its small letter lies 0x50 further on, not 0x20.
char32_t toLowerCp(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp + 0x20;
    if (cp >= 0x0430 && cp <= 0x044F)
        return cp;
    if (cp == 0x0401)
        return 0x0451;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

char32_t toUpperCp(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    if (cp >= 0x0430 && cp <= 0x044F)
        return cp - 0x20;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp;
    if (cp == 0x0451)
        return 0x0401;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

namespace {
// The byte length may change even though the number of characters does not: U+023A takes two
// bytes, its small letter U+2C65 three. Byte offsets into s therefore need not hold in the result.
template <class Map> std::string mapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(map(b)));
            ++i;
            continue;
        }
        std::size_t before = i;
        char32_t cp = decodeUtf8(s, i);
        if (cp == 0xFFFD && i == before + 1) {
            out.push_back(s[before]); // keep invalid bytes as they are
            continue;
        }
        appendUtf8(out, map(cp));
    }
    return out;
}
} // namespace

std::string toLowerUtf8(std::string_view s) {
    return mapCase(s, toLowerCp);
}
std::string toUpperUtf8(std::string_view s) {
    return mapCase(s, toUpperCp);
}

// Goes through UTF-16: ICU decodes the bytes into `units`, which are then encoded as UTF-8. `out`
// is emptied first, so it is empty after a failure.
bool charsetToUtf8(std::string_view bytes, const std::string& charset, std::string& out) {
    out.clear();
    if (bytes.size() > 0x3fffffff)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status))
        return false;
    // A byte the set does not define is an error, not a replacement character.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string units(bytes.size() * 2 + 2, u'\0');
    const int32_t n = ucnv_toUChars(conv, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    // Closed before the status is looked at, so a failed conversion releases the converter too.
    ucnv_close(conv);
    if (U_FAILURE(status))
        return false;
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, units.data(), n, &status); // the size first
    // With no buffer given, ICU reports an overflow and still sets length, so that one error is
    // expected here.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    out.assign(static_cast<std::size_t>(length), '\0');
    // ICU functions return at once when status already holds a failure, so the overflow must be
    // cleared before the second call.
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, &length, units.data(), n, &status);
    if (U_FAILURE(status)) {
        out.clear();
        return false;
    }
    return true;
}

// Capitals give false, so callers lower the letter first, for example with toLowerCp.
bool isRussianVowel(char32_t c) {
    switch (c) {
    case U'а':
    case U'е':
    case U'ё':
    case U'и':
    case U'о':
    case U'у':
    case U'ы':
    case U'э':
    case U'ю':
    case U'я':
        return true;
    default:
        return false;
    }
}

} // namespace akc
