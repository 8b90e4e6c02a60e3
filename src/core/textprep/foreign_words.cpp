/*
 * Finds words holding characters that Russian text does not use and swaps the Latin look-alikes in
 * them for Cyrillic letters. FindForeignWords records where such words stand; MendForeignWords
 * turns the ticked hits into edits and leaves the replacing to applyEdits, so the hits must stay
 * in the finder's order, with byte positions rising. ForeignWordList drops the positions and keeps
 * a sorted list of distinct words.
 */
#include "core/textprep/foreign_words.h"

#include "core/text/encoding.h"
#include "core/text/trim.h"
#include "core/text/words.h"

#include <algorithm>
#include <unordered_set>

namespace akc {

const ByteSet& ForeignWordDelimiters() {
    static const ByteSet s = [] {
        ByteSet b{'\'', '(', ')', ',', '-', '.', '/', ':', ';', '[', '\\', ']', '{', '}', '"', '`'};
        b.addRange(0, 32);
        return b;
    }();
    return s;
}

bool TestChar(char32_t c) {
    if ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451)
        return true;
    if (c >= '0' && c <= '9')
        return true;
    if (c < 0x80) {
        // Latin letters are not in this list, which is what makes a word with one foreign. The
        // apostrophe, full stop and colon are absent too, but ForeignWordDelimiters splits at them
        // before FindForeignWords tests a word.
        static constexpr std::string_view ascii = " !#$%&()*+,-/;<=>?[\\]_{}~\"|`@";
        return ascii.find(static_cast<char>(c)) != std::string_view::npos;
    }
    switch (c) {
    case 0x2116: // №
    case 0x2026: // …
    case 0x201E: // „
    case 0x201C: // “
    case 0x2019: // ’
    case 0x2014: // —
    case 0x2013: // –
    case 0x00AB: // «
    case 0x00BB: // »
    case 0x00AD: // soft hyphen
    case 0x00A0: // no-break space
        return true;
    default:
        return false;
    }
}

std::string ReplaceLatChar(std::string_view text) {
    // The two strings are paired by index, so they must keep the same length and order. "Mope" in
    // Latin letters becomes "Море"; a letter with no twin, such as d, stays Latin.
    static constexpr std::string_view latin = "aceknopuxyABCEHKMOPTXY";
    static constexpr std::u32string_view cyrillic = U"асекпорихуАВСЕНКМОРТХУ";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        // Searching byte by byte is enough, as every byte of a multi-byte UTF-8 character is 0x80
        // or above and can't equal a Latin letter.
        const std::size_t k = latin.find(c);
        if (k == std::string_view::npos)
            out.push_back(c);
        else
            appendUtf8(out, cyrillic[k]);
    }
    return out;
}

bool isForeignWord(std::string_view word) {
    for (std::size_t i = 0; i < word.size();) {
        // Most words are Cyrillic: а..п, А..Я and Ё are D0 90..BF and D0 81, р..я and ё
        // are D1 80..8F and D1 91.
        const auto b0 = static_cast<unsigned char>(word[i]);
        if ((b0 == 0xD0 || b0 == 0xD1) && i + 1 < word.size()) {
            const auto b1 = static_cast<unsigned char>(word[i + 1]);
            if ((b0 == 0xD0 && ((b1 >= 0x90 && b1 <= 0xBF) || b1 == 0x81)) ||
                (b0 == 0xD1 && ((b1 >= 0x80 && b1 <= 0x8F) || b1 == 0x91))) {
                i += 2;
                continue;
            }
        }
        const std::size_t at = i;
        const char32_t c = decodeUtf8(word, i);
        // A broken byte is no Russian character either.
        if (!TestChar(c) || (c == 0xFFFD && i == at + 1))
            return true;
    }
    return false;
}

std::vector<WordHit> FindForeignWords(std::string_view text) {
    std::vector<WordHit> hits;
    CharCursor chars(text);
    forEachLineOf(text, [&](std::string_view line, std::size_t lineByte, std::size_t lineNo) {
        forEachWord(line, ForeignWordDelimiters(), [&](std::string_view w, std::size_t at) {
            const std::string_view t = trimText(w);
            if (t.empty() || !isForeignWord(t))
                return;
            // trimText may cut blanks from the front of w, so the distance between the two views
            // is added to land on the first byte of t.
            const std::size_t bytePos = lineByte + at + static_cast<std::size_t>(t.data() - w.data());
            hits.push_back({std::string(t), bytePos, chars.charPosOf(bytePos), lineNo});
        });
    });
    return hits;
}

EditRun MendForeignWords(std::string_view text, const std::vector<WordHit>& hits,
                         const std::vector<bool>& ticked, const ConfirmEdit& confirm) {
    std::vector<TextEdit> edits;
    // A word without look-alikes still becomes an edit, with a replacement equal to the original;
    // hits past the end of ticked are left alone.
    for (std::size_t i = 0; i < hits.size() && i < ticked.size(); ++i)
        if (ticked[i])
            edits.push_back({hits[i].bytePos, hits[i].word, ReplaceLatChar(hits[i].word)});
    return applyEdits(text, edits, confirm);
}

std::vector<std::string> caseInsensitiveSortedUnique(const std::vector<std::string>& words) {
    struct Item {
        std::string key;
        const std::string* word;
    };
    std::vector<Item> items;
    std::unordered_set<std::string> seen;
    for (const auto& w : words) {
        std::string key = toLowerUtf8(w);
        if (seen.insert(key).second)
            items.push_back({std::move(key), &w});
    }
    // Keys compare byte by byte, which for UTF-8 is code point order: Latin words come before
    // Cyrillic ones, and ё sorts after я.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& i : items)
        out.push_back(*i.word);
    return out;
}

std::vector<std::string> ForeignWordList(std::string_view text) {
    std::vector<std::string> words;
    for (auto& h : FindForeignWords(text))
        words.push_back(std::move(h.word));
    return caseInsensitiveSortedUnique(words);
}

} // namespace akc
