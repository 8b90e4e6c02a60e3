/*
 * Matches words and phrases in UTF-8 text without regard to case, the ё/е difference or stress
 * marks, and converts between byte and character positions. The key or phrase is folded once by
 * foldForMatch, while the text is decoded and folded in place, so the byte offsets returned refer
 * to the original text. Both matchers compare against that folded form and expect it to hold no
 * stress marks.
 */
#include "core/homographs/word_locate.h"

#include "core/text/delimiters.h"
#include "core/text/encoding.h"

#include <algorithm>

namespace akc {

namespace {

// Lowercasing comes first, so Ё becomes ё and then е with a single test.
char32_t fold(char32_t cp) {
    cp = toLowerCp(cp);
    return cp == U'ё' ? U'е' : cp;
}

} // namespace

std::u32string foldForMatch(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp != kStressMark)
            out.push_back(fold(cp));
    }
    return out;
}

WordMatch wordAt(std::string_view text, std::size_t wordByte, std::u32string_view foldedKey) {
    WordMatch m;
    const ByteSet& delims = WordDelimiters();
    // The offset must be the first byte of a word: one inside a word or on a delimiter gives the
    // default result.
    if (foldedKey.empty() || wordByte >= text.size() || delims.contains(text[wordByte]) ||
        (wordByte > 0 && !delims.contains(text[wordByte - 1])))
        return m;
    std::size_t i = wordByte, k = 0;
    bool same = true;
    while (i < text.size() && !delims.contains(text[i])) {
        const char32_t cp = decodeUtf8(text, i);
        if (cp == kStressMark) {
            m.stressed = true;
            continue;
        }
        // A mismatch doesn't end the loop, because endByte and stressed must cover the whole word.
        // Counting on in k also rejects longer words: with the key "замок", "замо́к" ends at k = 5
        // and matches, "замками" at 7 does not.
        if (k >= foldedKey.size() || fold(cp) != foldedKey[k])
            same = false;
        ++k;
    }
    m.matches = same && k == foldedKey.size();
    m.endByte = i;
    return m;
}

std::size_t findFolded(std::string_view text, std::size_t fromByte, std::size_t lastStartByte,
                       std::u32string_view foldedPhrase, std::size_t& endByte) {
    if (foldedPhrase.empty())
        return std::string_view::npos;
    const std::size_t size = text.size();
    const std::size_t last = std::min(lastStartByte, size);
    // The last start is inclusive, but a start at the very end of the text is not tried.
    for (std::size_t s = fromByte; s < last || (s == last && s < size); ++s) {
        if (isUtf8Continuation(text[s]))
            continue;
        std::size_t i = s;
        if (fold(decodeUtf8(text, i)) != foldedPhrase[0])
            continue;
        std::size_t j = 1;
        while (j < foldedPhrase.size() && i < size) {
            const char32_t cp = decodeUtf8(text, i);
            if (cp == kStressMark)
                continue;
            if (fold(cp) != foldedPhrase[j])
                break;
            ++j;
        }
        // Reached on a mismatch and also when the text ends inside the phrase; endByte stays
        // untouched.
        if (j < foldedPhrase.size())
            continue;
        // A mark on the phrase's last letter belongs to the occurrence.
        for (std::size_t k = i; k < size;) {
            if (decodeUtf8(text, k) != kStressMark)
                break;
            i = k;
        }
        endByte = i;
        return s;
    }
    return std::string_view::npos;
}

// Characters are counted by their first bytes: the text is valid UTF-8 (opening a file
// repairs it), where that is the number of code points, and the count needs no decoding.
CharIndex::CharIndex(std::string_view text) : m_text(text) {
    m_checkpoints.reserve(text.size() / kBlock + 2);
    m_checkpoints.push_back({0, 0});
    std::size_t chars = 0;
    const std::size_t size = text.size();
    for (std::size_t block = 0; block < size; block += kBlock) {
        const std::size_t end = std::min(size, block + kBlock);
        for (std::size_t i = block; i < end; ++i)
            chars += !isUtf8Continuation(text[i]);
        // A block boundary inside a character gets no checkpoint, so each one lies on a first byte
        // and holds the number of characters before it.
        if (end < size && !isUtf8Continuation(text[end]))
            m_checkpoints.push_back({end, chars});
    }
    m_chars = chars;
}

std::size_t CharIndex::byteOf(std::size_t charPos) const {
    if (charPos >= m_chars)
        return m_text.size();
    auto it = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), charPos,
                               [](std::size_t c, const Checkpoint& p) { return c < p.chars; });
    // Safe to step back, since the checkpoint {0, 0} is never greater than the position sought.
    --it;
    std::size_t i = it->byte;
    for (std::size_t c = it->chars;; ++i) {
        // Ends within the text because charPos is below m_chars here.
        if (!isUtf8Continuation(m_text[i]) && c++ == charPos)
            return i;
    }
}

// An offset inside a character counts that character: in "яб", bytes 1 and 2 both give 1.
std::size_t CharIndex::charOf(std::size_t bytePos) const {
    bytePos = std::min(bytePos, m_text.size());
    auto it = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), bytePos,
                               [](std::size_t b, const Checkpoint& p) { return b < p.byte; });
    --it;
    std::size_t c = it->chars;
    for (std::size_t i = it->byte; i < bytePos; ++i)
        c += !isUtf8Continuation(m_text[i]);
    return c;
}

} // namespace akc
