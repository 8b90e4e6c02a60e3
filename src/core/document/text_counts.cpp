// Words and characters of a text for the status bar, and the quick UTF-8 check that
// comes with counting them.
#include "core/document/text_counts.h"

#include "core/document/document.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace akc {

namespace {

// Status-bar words and code points, counted in one pass that has no data-dependent
// branches (the mix of ASCII and Cyrillic bytes defeats branch prediction), sixteen bytes
// at a time where SSE2 is there. Bytes from 0x80 up never separate words. Code points
// are the bytes that are no continuation bytes, which is exact for valid UTF-8; the pass
// also proves validity (every continuation byte where a lead byte announced one and
// nowhere else), and lead bytes whose next byte has a narrower range (E0, ED, F0..) or
// that are never valid send the text to the exact count, where an invalid byte is one
// character as codePointCount counts.
struct CountPass {
    std::size_t words = 0;
    std::size_t chars = 0;
    unsigned err = 0;
};

inline unsigned isStatusDelim(unsigned b) {
    return (b <= 0x20) | (b == 0x22) | (b == 0x27) | (b == 0x28) | (b == 0x29) | (b == 0x2C) | (b == 0x2E) |
           (b == 0x2F) | (b == 0x3A) | (b == 0x3B) | (b == 0x5B) | (b == 0x5C) | (b == 0x5D) | (b == 0x60) |
           (b == 0x7B) | (b == 0x7D);
}

// One byte b with the three bytes before it (a space stands for bytes before the text).
inline void countByte(CountPass& r, unsigned b, unsigned b1, unsigned b2, unsigned b3) {
    const unsigned cont = (b & 0xC0) == 0x80;
    const unsigned need = (b1 >= 0xC0) | (b2 >= 0xE0) | (b3 >= 0xF0);
    r.err |= cont ^ need;
    r.err |= (b == 0xC0) | (b == 0xC1) | (b == 0xE0) | (b == 0xED) | (b >= 0xF0);
    r.chars += cont ^ 1;
    r.words += (isStatusDelim(b) ^ 1) & isStatusDelim(b1);
}

#if defined(__SSE2__)
inline __m128i geU8(__m128i v, unsigned char k) { // v >= k, unsigned
    return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(k))), v);
}
inline __m128i eqU8(__m128i v, unsigned char k) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(k)));
}
inline __m128i delimMask(__m128i v) {
    __m128i m = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x20)), _mm_setzero_si128()); // v <= 0x20
    for (unsigned char k :
         {0x22, 0x27, 0x28, 0x29, 0x2C, 0x2E, 0x2F, 0x3A, 0x3B, 0x5B, 0x5C, 0x5D, 0x60, 0x7B, 0x7D})
        m = _mm_or_si128(m, eqU8(v, k));
    return m;
}
std::size_t sumBytes(__m128i acc) {
    __m128i s = _mm_sad_epu8(acc, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(s)) + static_cast<std::size_t>(_mm_extract_epi16(s, 4));
}
#endif

// The bytes p[from, to) of a text that starts at p; from >= 3.
#if defined(__SSE2__)
// The three per-lane results of the sixteen bytes at p + i (i >= 3): 0xFF where a word
// starts, where a character starts, where the UTF-8 check fails or cannot decide.
struct BlockMasks {
    __m128i wordStart, charStart, err;
};
inline BlockMasks blockMasks(const unsigned char* p, std::size_t i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 2));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 3));
    const __m128i cont = eqU8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
    const __m128i need = _mm_or_si128(_mm_or_si128(geU8(v1, 0xC0), geU8(v2, 0xE0)), geU8(v3, 0xF0));
    const __m128i rare =
        _mm_or_si128(_mm_or_si128(eqU8(v, 0xC0), eqU8(v, 0xC1)),
                     _mm_or_si128(_mm_or_si128(eqU8(v, 0xE0), eqU8(v, 0xED)), geU8(v, 0xF0)));
    return {_mm_andnot_si128(delimMask(v), delimMask(v1)), _mm_andnot_si128(cont, _mm_set1_epi8(-1)),
            _mm_or_si128(_mm_xor_si128(cont, need), rare)};
}
#endif

// The bytes p[from, to) of a text that starts at p; from >= 3.
void countRange(CountPass& r, const unsigned char* p, std::size_t from, std::size_t to) {
    std::size_t i = from;
#if defined(__SSE2__)
    while (i + 16 <= to) {
        // Byte lanes count at most 255 blocks before they are summed.
        __m128i wordAcc = _mm_setzero_si128(), charAcc = _mm_setzero_si128(), errAcc = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && i + 16 <= to; ++blocks, i += 16) {
            const BlockMasks m = blockMasks(p, i);
            wordAcc = _mm_sub_epi8(wordAcc, m.wordStart); // -(-1) = +1
            charAcc = _mm_sub_epi8(charAcc, m.charStart);
            errAcc = _mm_or_si128(errAcc, m.err);
        }
        r.words += sumBytes(wordAcc);
        r.chars += sumBytes(charAcc);
        r.err |= _mm_movemask_epi8(errAcc) != 0 ? 1u : 0u;
    }
    // The last few bytes: the sixteen that end the range, with the lanes already
    // counted masked off, when the text reaches back far enough.
    if (i < to && to >= 19) {
        alignas(16) static constexpr unsigned char kLanesFrom[32] = {
            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const std::size_t start = to - 16;
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLanesFrom + 16 - (i - start)));
        const BlockMasks m = blockMasks(p, start);
        r.words += sumBytes(_mm_sub_epi8(_mm_setzero_si128(), _mm_and_si128(m.wordStart, keep)));
        r.chars += sumBytes(_mm_sub_epi8(_mm_setzero_si128(), _mm_and_si128(m.charStart, keep)));
        r.err |= _mm_movemask_epi8(_mm_and_si128(m.err, keep)) != 0 ? 1u : 0u;
        i = to;
    }
#endif
    for (; i < to; ++i)
        countByte(r, p[i], p[i - 1], p[i - 2], p[i - 3]);
}

CountPass countPass(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    auto at = [&](std::size_t i, std::size_t back) -> unsigned { return i >= back ? p[i - back] : ' '; };
    CountPass r;
    for (std::size_t i = 0; i < n && i < 3; ++i)
        countByte(r, p[i], at(i, 1), at(i, 2), at(i, 3));
    if (n > 3)
        countRange(r, p, 3, n);
    // The text must not end inside a character.
    r.err |= (at(n, 1) >= 0xC0) | (at(n, 2) >= 0xE0) | (at(n, 3) >= 0xF0);
    return r;
}

TextCounts countInto(std::string_view s, TextCounts counts) {
    CountPass r = countPass(s);
    counts.words += r.words;
    counts.chars += r.err ? codePointCount(s) : r.chars;
    return counts;
}

// isValidUtf8, with the wide pass deciding almost every real text first.
} // namespace

bool validUtf8(std::string_view s) {
    return countPass(s).err == 0 || isValidUtf8(s);
}

TextCounts countText(std::string_view wholeText) {
    return countInto(wholeText, TextCounts{});
}

TextCounts countLines(const Lines& lines) {
    // CR LF separates words, so no word spans two lines.
    TextCounts counts;
    for (const auto& line : lines)
        counts = countInto(line, counts);
    if (!lines.empty())
        counts.chars += 2 * (lines.size() - 1);
    return counts;
}

} // namespace akc
