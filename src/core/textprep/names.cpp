/*
 * Gathers words that hold a capital letter away from the start of a sentence and hands them to
 * caseInsensitiveSortedUnique for sorting. Lines are cut into sentence pieces and pieces into
 * words, with the counting begun afresh in every piece, so a sentence running over two lines
 * counts as two.
 */
#include "core/textprep/names.h"

#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"
#include "core/text/words.h"
#include "core/textprep/edits.h"
#include "core/textprep/foreign_words.h"

namespace akc {

namespace {

const ByteSet& sentenceDelimiters() {
    static const ByteSet s{'!', '.', ':', ';', '?'};
    return s;
}

bool isDash(std::string_view w) {
    return w == "\u2014" || w == "\u2013";
}

void eraseFirst(std::string& s, std::string_view what) {
    const std::size_t at = s.find(what);
    if (at != std::string::npos)
        s.erase(at, what.size());
}

// A capital letter: one whose lower case differs. Stops at the first.
bool hasCapital(std::string_view w) {
    // Digits and signs equal their own lower case, so they never count as capitals.
    for (std::size_t i = 0; i < w.size();) {
        const char32_t cp = decodeUtf8(w, i);
        if (toLowerCp(cp) != cp)
            return true;
    }
    return false;
}

void collectFromPiece(std::string_view piece, std::vector<std::string>& out) {
    std::size_t index = 0;
    bool skip = false;
    forEachWord(piece, WordDelimitersKeepHyphen(), [&](std::string_view raw, std::size_t) {
        if (++index < 3)
            return;
        const std::string_view w = trimText(raw);
        // A dash among the first two words has no effect, because those return earlier. In "Вчера
        // утром Анна — Врач" the word Анна is kept and Врач is dropped as the one after the dash.
        if (skip) {
            skip = false;
            return;
        }
        if (isDash(w)) {
            skip = true;
            return;
        }
        if (codePointCount(w) <= 2 || !hasCapital(w))
            return;
        std::string word(w);
        for (std::string_view q : {"\u00AB", "\u00BB", "\u201E", "\u201C"})
            eraseFirst(word, q);
        // Taking out a mark can leave a blank at either end, hence the second trim.
        word = std::string(trimText(word));
        if (!word.empty())
            out.push_back(std::move(word));
    });
}

} // namespace

std::vector<std::string> NameList(std::string_view text) {
    std::vector<std::string> collected;
    forEachLineOf(text, [&](std::string_view line, std::size_t, std::size_t) {
        forEachWord(line, sentenceDelimiters(), [&](std::string_view piece, std::size_t) {
            collectFromPiece(trimText(piece), collected);
        });
    });
    return caseInsensitiveSortedUnique(collected);
}

std::string nameListFileText(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out.append(n).append("\r\n");
    return out;
}

} // namespace akc
