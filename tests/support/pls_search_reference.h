/*
 * Replaces the lexicon words of a text with their phoneme markup, in up to Passes rounds. Each
 * round collects the words of the current text, looks them up in the index and rewrites the lines
 * in place, so a later round reads what the earlier one left. The ellipsis rules run once, after
 * the last round.
 */
#pragma once
// The phoneme substitution read word for word: every found word against every line,
// the m-th word taken afresh from the line for m = 1..n. The reference the fast
// substitution is checked and measured against.
#include "core/lexicons/phonemes.h"
#include "core/lexicons/pls_index.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/words.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline Lines SearchPLSWordsReference(std::string_view Text, int Passes, const PLSIndex& index) {
    Lines TextLines = splitLines(Text);
    for (int pass = 1; pass <= Passes; ++pass) {
        // Hyphenated words are matched whole in pass 1, before later passes can split them at the
        // hyphen.
        const ByteSet& delims = pass == 1 ? WordDelimitersKeepHyphen() : WordDelimiters();
        std::vector<std::string> FoundWords;
        std::vector<std::string> PhonemeMarkups;
        WordSet words;
        ExtractAllWords(utf8ToCp1251(joinLines(TextLines)), delims, words);
        for (const auto& w : words)
            if (auto at = index.find(w)) {
                FoundWords.push_back(cp1251ToUtf8(index.key(*at)));
                PhonemeMarkups.push_back(phonemeMarkup(index.value(*at)));
            }
        for (std::size_t k = 0; k < FoundWords.size(); ++k) {
            const std::string& word = FoundWords[k];
            for (auto& line : TextLines) {
                if (line.find(word) == std::string::npos)
                    continue;
                // n is fixed before the first replacement, while wordAt reads the line as changed
                // so far.
                const std::size_t n = wordCount(line, delims);
                for (std::size_t m = 1; m <= n; ++m) {
                    if (wordAt(line, m, delims) != word)
                        continue;
                    // wordBytePos counts from 1: for 5, start is 4 and the first four bytes stay.
                    const std::size_t start = wordBytePos(line, m, delims) - 1;
                    line = line.substr(0, start) + PhonemeMarkups[k] + line.substr(start + word.size());
                }
            }
        }
        // An empty pass 1 does not end the loop, since pass 2 splits words by other delimiters.
        if (FoundWords.empty() && pass != 1)
            break;
    }
    for (auto& line : TextLines)
        applyEllipsisRules(line);
    return TextLines;
}

} // namespace akc
