#include "core/lexicons/phonemes.h"

#include "core/document/document.h"
#include "core/lexicons/pls_index.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"
#include "core/text/words.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace akc {

std::string phonemeMarkup(std::string_view value) {
    std::string out = "<phoneme_ph=\"";
    for (char c : value)
        out.push_back(c == ' ' ? '_' : c);
    out.append("\"/>");
    return out;
}

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::size_t at = s.find(from);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size() + to.size());
    std::size_t done = 0;
    while (at != std::string::npos) {
        out.append(s, done, at - done).append(to);
        done = at + from.size();
        at = s.find(from, done);
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
}

} // namespace

void applyEllipsisRules(std::string& line) {
    replaceAll(line, " ...", std::string(" ") + std::string(kEllipsisPause));
    replaceAll(line, "...", std::string(". ") + std::string(kEllipsisPause));
    replaceAll(line, " .", " ");
}

namespace {

// A word of a line with the delimiters before it, and the rank of the found word it
// equals (-1 when none). A line is held as such words while a pass scans it.
struct Tok {
    std::string_view gap;
    std::string_view word;
    std::int32_t rank;
};

using RankOfWord = std::unordered_map<std::string_view, std::uint32_t>;

// Returns the delimiters after the last word.
std::string_view tokenize(std::string_view s, const ByteSet& delims, const RankOfWord& rankOfWord,
                          std::vector<Tok>& toks) {
    toks.clear();
    std::size_t gapStart = 0;
    forEachWord(s, delims, [&](std::string_view w, std::size_t at) {
        auto it = rankOfWord.find(w);
        toks.push_back({s.substr(gapStart, at - gapStart), w,
                        it == rankOfWord.end() ? -1 : static_cast<std::int32_t>(it->second)});
        gapStart = at + w.size();
    });
    return s.substr(gapStart);
}

// The scan of found word k over a line: n words are counted when the scan begins;
// word m of the line as it now stands is compared for m = 1..n, and a match is
// replaced by the markup, whose first word takes the place m and whose other words
// follow at m + 1, m + 2, ... A markup begins and ends with a word byte and replaces a
// word bounded by delimiters, so its words never run into the line's: the markup is
// walked as a nested segment. Returns the number of replacements.
std::size_t scanLine(std::vector<Tok>& toks, std::int32_t k, const std::vector<Tok>& markup,
                     std::vector<Tok>& out) {
    struct Seg {
        const Tok* p;
        std::size_t size;
        std::size_t pos;
    };
    const std::size_t n = toks.size();
    std::vector<Seg> stack{{toks.data(), toks.size(), 0}};
    std::size_t m = 0, replaced = 0;
    out.clear();
    while (!stack.empty() && m < n) {
        Seg& top = stack.back();
        if (top.pos >= top.size) {
            stack.pop_back();
            continue;
        }
        const Tok& t = top.p[top.pos++];
        ++m;
        if (t.rank != k) {
            out.push_back(t);
            continue;
        }
        ++replaced;
        out.push_back({t.gap, markup[0].word, markup[0].rank});
        stack.push_back({markup.data(), markup.size(), 1});
    }
    if (replaced == 0)
        return 0;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        out.insert(out.end(), it->p + it->pos, it->p + it->size);
    toks.swap(out);
    return replaced;
}

using EntryId = std::uint32_t;

// The index entries (last line of each key) that the words of a line hit.
void lineHits(const std::string& line, const ByteSet& delims, const PLSIndex& index,
              std::vector<EntryId>& hits) {
    hits.clear();
    const std::string cp = utf8ToCp1251(line);
    forEachWord(cp, delims, [&](std::string_view w, std::size_t) {
        if (auto at = index.find(w))
            hits.push_back(static_cast<EntryId>(*at));
    });
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
}

// The found words of one pass, in the byte order of their keys.
struct PassWords {
    std::vector<EntryId> ids;
    std::vector<std::string> words; // UTF-8
    std::vector<std::string> markups;
    std::vector<std::vector<Tok>> markupToks;
    RankOfWord rankOfWord;
    // Found words that follow k and occur among the words of markup k.
    std::vector<std::vector<std::uint32_t>> followers;
};

PassWords passWords(const std::vector<std::uint32_t>& linesPerEntry, const PLSIndex& index,
                    const ByteSet& delims) {
    PassWords pw;
    for (std::size_t id = 0; id < linesPerEntry.size(); ++id)
        if (linesPerEntry[id] > 0)
            pw.ids.push_back(static_cast<EntryId>(id));
    std::sort(pw.ids.begin(), pw.ids.end(),
              [&](EntryId a, EntryId b) { return index.key(a) < index.key(b); });
    pw.words.reserve(pw.ids.size());
    for (std::uint32_t k = 0; k < pw.ids.size(); ++k) {
        pw.words.push_back(cp1251ToUtf8(index.key(pw.ids[k])));
        pw.markups.push_back(phonemeMarkup(index.value(pw.ids[k])));
    }
    for (std::uint32_t k = 0; k < pw.words.size(); ++k)
        pw.rankOfWord.emplace(pw.words[k], k);
    pw.markupToks.resize(pw.ids.size());
    for (std::uint32_t k = 0; k < pw.markups.size(); ++k)
        tokenize(pw.markups[k], delims, pw.rankOfWord, pw.markupToks[k]);
    pw.followers.resize(pw.ids.size());
    for (std::uint32_t k = 0; k < pw.markups.size(); ++k)
        forEachWord(pw.markups[k], delims, [&](std::string_view w, std::size_t) {
            auto it = pw.rankOfWord.find(w);
            if (it != pw.rankOfWord.end() && it->second > k)
                pw.followers[k].push_back(it->second);
        });
    return pw;
}

} // namespace

PLSSearchResult SearchPLSWords(std::string_view Text, int Passes, bool ShowProgress, const PLSIndex& index,
                               Progress& progress) {
    PLSSearchResult r;
    r.TextLines = splitLines(Text);
    Lines& lines = r.TextLines;
    const std::size_t lineCount = lines.size();

    // Per line, the entries its words hit under the current delimiters, and per
    // entry the number of lines that hit it: the distinct found words of the text.
    std::vector<std::vector<EntryId>> hits(lineCount);
    std::vector<std::uint32_t> linesPerEntry(index.size(), 0);
    std::vector<char> changed(lineCount, 1);
    std::vector<std::uint32_t> pending;
    std::vector<Tok> toks, scratch;

    for (int pass = 1; pass <= Passes; ++pass) {
        const ByteSet& delims = pass == 1 ? WordDelimitersKeepHyphen() : WordDelimiters();
        // A line that no pass under these delimiters changed holds no word that a
        // found word could replace, so only changed lines are read again; the second
        // pass reads all of them under the new delimiters.
        for (std::size_t i = 0; i < lineCount; ++i) {
            if (!changed[i] && pass != 2)
                continue;
            for (EntryId id : hits[i])
                --linesPerEntry[id];
            lineHits(lines[i], delims, index, hits[i]);
            for (EntryId id : hits[i])
                ++linesPerEntry[id];
            changed[i] = 0;
        }
        PassWords pw = passWords(linesPerEntry, index, delims);
        r.passesRun = pass;
        r.FoundWords = pw.words;
        const std::size_t found = pw.words.size();
        if (ShowProgress) {
            progress.status("Найдено уникальных фонем в тексте : " + std::to_string(found) + ".");
            progress.setRange(static_cast<std::int64_t>(found));
            progress.setPosition(0);
        }
        // The first pass keeps hyphenated words whole; finding none of them says
        // nothing about their parts, which the second pass looks up.
        if (found == 0 && pass != 1)
            break;
        for (std::size_t i = 0; i < lineCount; ++i) {
            if (hits[i].empty())
                continue;
            if (progress.cancelled()) {
                r.cancelled = true;
                return r;
            }
            const std::string_view tail = tokenize(lines[i], delims, pw.rankOfWord, toks);
            pending.clear();
            for (const Tok& t : toks)
                if (t.rank >= 0)
                    pending.push_back(static_cast<std::uint32_t>(t.rank));
            std::sort(pending.begin(), pending.end());
            bool lineChanged = false;
            for (std::size_t p = 0; p < pending.size(); ++p) {
                const std::uint32_t k = pending[p];
                if (p > 0 && k == pending[p - 1])
                    continue;
                if (scanLine(toks, static_cast<std::int32_t>(k), pw.markupToks[k], scratch) == 0)
                    continue;
                lineChanged = true;
                if (!pw.followers[k].empty()) {
                    pending.insert(pending.end(), pw.followers[k].begin(), pw.followers[k].end());
                    std::sort(pending.begin() + static_cast<std::ptrdiff_t>(p) + 1, pending.end());
                }
            }
            if (lineChanged) {
                std::string text;
                for (const Tok& t : toks)
                    text.append(t.gap).append(t.word);
                text.append(tail);
                lines[i].swap(text);
                changed[i] = 1;
            }
            if (ShowProgress)
                progress.setPosition(static_cast<std::int64_t>(found * (i + 1) / lineCount));
        }
        if (ShowProgress)
            progress.setPosition(0);
    }
    for (auto& line : lines)
        applyEllipsisRules(line);
    return r;
}

ReplaceCurrentFileResult ReplaceCurrentFile(std::string_view memoText, const PLSIndex& index,
                                            Progress& progress) {
    ReplaceCurrentFileResult out;
    PLSSearchResult r = SearchPLSWords(memoText, 5, true, index, progress);
    out.cancelled = r.cancelled;
    if (!r.cancelled)
        out.PreparedLines = PrepareText(std::move(r.TextLines), false);
    return out;
}

} // namespace akc
