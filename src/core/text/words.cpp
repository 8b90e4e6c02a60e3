/*
 * Splits text into words in one pass over its bytes, without copying them except into the set.
 * wordAt and wordBytePos share findWord, which scans from the start on each call, so going through
 * a text word by word is cheaper with forEachWord.
 */
#include "core/text/words.h"

namespace akc {

namespace {
// Finds word n; returns false when there is none.
bool findWord(std::string_view text, std::size_t n, const ByteSet& delims, std::size_t& start,
              std::size_t& len) {
    if (n == 0)
        return false;
    std::size_t i = 0, seen = 0;
    const std::size_t size = text.size();
    while (i < size) {
        while (i < size && delims.contains(text[i]))
            ++i;
        if (i >= size)
            break;
        std::size_t s = i;
        while (i < size && !delims.contains(text[i]))
            ++i;
        if (++seen == n) {
            start = s;
            len = i - s;
            return true;
        }
    }
    return false;
}
} // namespace

std::size_t wordCount(std::string_view text, const ByteSet& delims) {
    std::size_t count = 0;
    bool inWord = false;
    for (char c : text) {
        bool d = delims.contains(c);
        // A word is counted at its first byte, on the step from delimiter to word: "ab, c" split
        // at comma and space counts at "a" and "c".
        if (!d && !inWord)
            ++count;
        inWord = !d;
    }
    return count;
}

std::string_view wordAt(std::string_view text, std::size_t n, const ByteSet& delims) {
    std::size_t s = 0, l = 0;
    return findWord(text, n, delims, s, l) ? text.substr(s, l) : std::string_view{};
}

std::size_t wordBytePos(std::string_view text, std::size_t n, const ByteSet& delims) {
    std::size_t s = 0, l = 0;
    // The shift by one leaves 0 free to mean no word: in "ab, c" word 2 starts at offset 4 and
    // gives 5.
    return findWord(text, n, delims, s, l) ? s + 1 : 0;
}

std::size_t ExtractAllWords(std::string_view text, const ByteSet& delims, WordSet& textWords) {
    textWords.clear();
    std::size_t count = 0;
    forEachWord(text, delims, [&](std::string_view w, std::size_t) {
        ++count;
        // The search compares the view itself, so a string is built only for a new word, and the
        // found place serves as the insertion hint.
        auto it = textWords.lower_bound(w);
        if (it == textWords.end() || *it != w)
            textWords.emplace_hint(it, w);
    });
    return count;
}

} // namespace akc
