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

// The scan of one found word over one line: n words are counted when the scan
// begins; word m of the line as it now stands is compared for m = 1..n, and a match
// is replaced by the markup, whose own words then follow at m + 1, m + 2, ... A
// markup begins and ends with a word byte and replaces a word bounded by delimiters,
// so its words never run into the line's: the line is walked once, a markup being
// a nested segment. Returns true when something was replaced.
bool scanLine(std::string& line, std::string_view word, std::string_view markup, const ByteSet& delims,
              std::string& out) {
    std::size_t n = wordCount(line, delims);
    struct Seg {
        std::string_view s;
        std::size_t pos;
    };
    std::vector<Seg> stack{{line, 0}};
    std::size_t m = 0;
    bool replaced = false;
    out.clear();
    // The markup's first word stands in the replaced word's place (already counted).
    std::size_t firstWordEnd = 0;
    while (firstWordEnd < markup.size() && !delims.contains(markup[firstWordEnd]))
        ++firstWordEnd;
    while (!stack.empty() && m < n) {
        Seg& top = stack.back();
        std::size_t i = top.pos;
        const std::size_t size = top.s.size();
        while (i < size && delims.contains(top.s[i]))
            ++i;
        out.append(top.s.substr(top.pos, i - top.pos));
        top.pos = i;
        if (i >= size) {
            stack.pop_back();
            continue;
        }
        std::size_t j = i;
        while (j < size && !delims.contains(top.s[j]))
            ++j;
        std::string_view w = top.s.substr(i, j - i);
        ++m;
        top.pos = j;
        if (w == word) {
            replaced = true;
            out.append(markup.substr(0, firstWordEnd));
            stack.push_back({markup, firstWordEnd});
        } else {
            out.append(w);
        }
    }
    if (!replaced)
        return false;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        out.append(it->s.substr(it->pos));
    line.swap(out);
    return true;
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
    std::unordered_map<EntryId, std::uint32_t> rankOf;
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
    std::unordered_map<std::string_view, std::uint32_t> rankOfWord;
    pw.words.reserve(pw.ids.size());
    for (std::uint32_t k = 0; k < pw.ids.size(); ++k) {
        pw.rankOf.emplace(pw.ids[k], k);
        pw.words.push_back(cp1251ToUtf8(index.key(pw.ids[k])));
        pw.markups.push_back(phonemeMarkup(index.value(pw.ids[k])));
    }
    for (std::uint32_t k = 0; k < pw.words.size(); ++k)
        rankOfWord.emplace(pw.words[k], k);
    pw.followers.resize(pw.ids.size());
    for (std::uint32_t k = 0; k < pw.markups.size(); ++k)
        forEachWord(pw.markups[k], delims, [&](std::string_view w, std::size_t) {
            auto it = rankOfWord.find(w);
            if (it != rankOfWord.end() && it->second > k)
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
    std::string scratch;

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
            pending.clear();
            for (EntryId id : hits[i])
                pending.push_back(pw.rankOf.at(id));
            std::sort(pending.begin(), pending.end());
            for (std::size_t p = 0; p < pending.size(); ++p) {
                const std::uint32_t k = pending[p];
                if (p > 0 && k == pending[p - 1])
                    continue;
                if (lines[i].find(pw.words[k]) == std::string::npos)
                    continue;
                if (!scanLine(lines[i], pw.words[k], pw.markups[k], delims, scratch))
                    continue;
                changed[i] = 1;
                if (!pw.followers[k].empty()) {
                    pending.insert(pending.end(), pw.followers[k].begin(), pw.followers[k].end());
                    std::sort(pending.begin() + static_cast<std::ptrdiff_t>(p) + 1, pending.end());
                }
            }
            if (ShowProgress)
                progress.setPosition(static_cast<std::int64_t>(found * (i + 1) / lineCount));
            progress.pumpEvents();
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
