#pragma once
// Word primitives: a word is a maximal run of bytes outside a delimiter set,
// numbered from 1.
#include "core/text/delimiters.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace akc {

std::size_t wordCount(std::string_view text, const ByteSet& delims);
// Word n (1-based); empty when there is no such word.
std::string_view wordAt(std::string_view text, std::size_t n, const ByteSet& delims);
// 1-based byte position of word n; 0 when there is no such word.
std::size_t wordBytePos(std::string_view text, std::size_t n, const ByteSet& delims);

// Calls f(word, bytePos0) for every word in order (bytePos0 is 0-based).
template <class F> void forEachWord(std::string_view text, const ByteSet& delims, F&& f) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && delims.contains(text[i]))
            ++i;
        if (i >= n)
            break;
        std::size_t start = i;
        while (i < n && !delims.contains(text[i]))
            ++i;
        f(text.substr(start, i - start), start);
    }
}

using WordSet = std::set<std::string, std::less<>>;

// ExtractAllWords: fills textWords with the distinct words of text (case-sensitive,
// sorted by bytes) and returns the number of words, repetitions included.
std::size_t ExtractAllWords(std::string_view text, const ByteSet& delims, WordSet& textWords);

} // namespace akc
