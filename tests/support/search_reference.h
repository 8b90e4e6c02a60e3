/*
 * Finds the dictionary's homographs in a text and returns a record for each occurrence, with the
 * phrase around it. The words of the whole text first narrow the dictionary to the entries that
 * occur, and those are then looked for line by line. Records therefore come in dictionary order,
 * then by line, then by word.
 */
#pragma once
// The homograph search as a plain line scan (every found entry against every line):
// the reference the fast search is checked and measured against.
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/search.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/words.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline std::vector<FoundRecord> SearchHomographsReference(const HomographDictionary& dict,
                                                          std::string_view DocumentText, bool IgnoreCase,
                                                          int N) {
    const ByteSet& delims = WordDelimiters();
    Lines docLines = splitLines(DocumentText);
    Lines LowerLines;
    for (const auto& l : docLines)
        LowerLines.push_back(toLowerUtf8(l));

    WordSet TextWords;
    ExtractAllWords(IgnoreCase ? toLowerUtf8(DocumentText) : std::string(DocumentText), delims, TextWords);
    std::vector<std::string> FoundEntries;
    for (const auto& e : dict.entries())
        if (TextWords.count(homographKey(e)))
            FoundEntries.push_back(e);

    std::vector<FoundRecord> records;
    for (const auto& e : FoundEntries) {
        auto K = homographKey(e);
        for (std::size_t l = 0; l < docLines.size(); ++l) {
            const std::string& src = IgnoreCase ? LowerLines[l] : docLines[l];
            // A substring hit only filters lines; the whole-word comparison below decides.
            if (src.find(K) == std::string::npos)
                continue;
            // wc comes from the lowered line while w counts words of src, so the two fit only if
            // lowering keeps the word boundaries.
            std::size_t wc = wordCount(LowerLines[l], delims);
            std::size_t w = 0;
            forEachWord(src, delims, [&](std::string_view word, std::size_t) {
                // Counted before the comparison, so w includes words that don't match: a hit on
                // the third word passes 3 to cutPhrase.
                ++w;
                if (word != K)
                    return;
                FoundRecord r; // Index "0", check and count null
                r.omograph.assign(K.data(), K.size());
                r.phrase = cutPhrase(LowerLines[l], docLines[l], w, wc, N);
                fitToCapacity(r);
                records.push_back(std::move(r));
            });
        }
    }
    return records;
}

} // namespace akc
