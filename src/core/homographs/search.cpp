/*
 * Finds dictionary homographs in a text and fills a FoundTable with records carrying the word, a
 * phrase of context and a character position. SearchHomographs hashes the keys into a KeyIndex,
 * walks the words of the text once to collect occurrences by key, then goes through the dictionary
 * entries in order and gives every occurrence its phrase, cut by LineCut when the line is long.
 * runHomographSearch wraps this into a command: it resets the filter, searches, runs
 * DeleteHomographs in two-pass mode and then has CalcRange compute the group sizes. That order
 * matters, since the counts must describe the records left after the deletion.
 */
#include "core/homographs/search.h"

#include "core/homographs/cleanup.h"
#include "core/homographs/dictionary.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/progress.h"
#include "core/text/times.h"
#include "core/text/words.h"

#include <chrono>
#include <cstdlib>
#include <optional>

#include "core/text/trim.h"

namespace akc {

namespace {

// The Windows-1251 forms of one long line and the word positions of its lower form.
struct LineCut {
    std::string A, B;
    std::vector<std::size_t> wordPos; // 1-based positions of the words of A

    // Word positions are found in A but applied to B, so the two strings must line up byte for
    // byte. Windows-1251 gives one byte per character, which makes byte offsets character offsets.
    LineCut(std::string_view lowerLine, std::string_view line)
        : A(utf8ToCp1251(lowerLine)), B(utf8ToCp1251(line)) {
        forEachWord(A, WordDelimiters(),
                    [&](std::string_view, std::size_t p0) { wordPos.push_back(p0 + 1); });
    }
    std::size_t posOfWord(long n) const {
        return n >= 1 && static_cast<std::size_t>(n) <= wordPos.size()
                   ? wordPos[static_cast<std::size_t>(n) - 1]
                   : 0;
    }

    // Copies words first to last - 1 out of B; last is the word where the phrase stops and is
    // itself left out. With N = 2, wc = 20, w = 10 this gives first = 8 and last = 13, so words 8
    // to 12.
    std::string cut(std::size_t w, std::size_t wc, int N) const {
        const long W = 2L * N + 1;
        const long lw = static_cast<long>(w), lwc = static_cast<long>(wc);
        long first = lw - N, last = lw + N + 1;
        // Too close to the line start for N words on the left: the window becomes the first 2N + 1
        // words. With N = 2 and w = 1, last is 6 and first is raised to 1 further down.
        if (first < 1)
            last = W + 1;
        long d = std::labs(lwc - last);
        // When the stop lies within N words of the line's word count, the start moves left by that
        // distance. With N = 2, wc = 10, w = 5: first 3, last 8, d = 2, so first becomes 1 and the
        // phrase holds words 1 to 7.
        if (d <= N)
            first -= d;
        bool toEnd = false;
        long end = 0;
        // The line has no word numbered last, so the phrase runs to the line's end and starts 2N
        // words before its final word, overriding the shift above. With N = 2, wc = 10, w = 8 that
        // is words 6 to 10.
        if (last > lwc) {
            first = lwc - 2L * N;
            toEnd = true;
        } else {
            end = static_cast<long>(posOfWord(last));
        }
        if (first < 1)
            first = 1;
        long start = static_cast<long>(posOfWord(first));
        // Copy(B, start, count) with the usual clamping of a start before the string.
        long from = start < 1 ? 0 : start - 1;
        if (from >= static_cast<long>(B.size()))
            return {};
        // end is the start of the word after the phrase, so the delimiters before that word are
        // copied too.
        long count = toEnd ? static_cast<long>(B.size()) - from : end - start;
        if (count <= 0)
            return {};
        count = std::min(count, static_cast<long>(B.size()) - from);
        return cp1251ToUtf8(
            std::string_view(B).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
    }
};

FoundRecord makeRecord(std::string_view key, std::string phrase) {
    FoundRecord r; // Index "0", check and count null
    r.omograph.assign(key.data(), key.size());
    r.phrase = std::move(phrase);
    fitToCapacity(r);
    return r;
}

std::string foundStatus(const HomographDictionary& dict, std::size_t found) {
    return "Омографов в словаре: " + std::to_string(dict.entryCount()) +
           ".  Найдено по словарю : " + std::to_string(found) + ".";
}

std::uint64_t hashBytes(std::string_view s) {
    // FNV-1a with a final mix: short keys, no allocation.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ULL;
    // The slot is taken from the low bits, so this shift folds high bits into them.
    return h ^ (h >> 29);
}

// Open addressing over the distinct keys: a probe touches one flat slot array, and
// the stored hash rejects almost every non-key without reading the key's bytes.
class KeyIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The capacity is a power of two, so a mask can replace the modulo, and more than twice the
    // expected keys: 10 keys give 32 slots. The table does not grow, so insert relies on that
    // bound for an empty slot where a probe can end.
    explicit KeyIndex(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2 + 1)
            cap <<= 1;
        m_slots.assign(cap, Slot{});
        m_mask = cap - 1;
    }
    std::size_t size() const { return m_count; }

    // The index of key, added when new.
    std::uint32_t insert(std::string_view key, bool& fresh) {
        std::uint64_t h = hashBytes(key);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.index == kNone) {
                s = Slot{h, key, static_cast<std::uint32_t>(m_count++)};
                fresh = true;
                return s.index;
            }
            if (s.hash == h && s.key == key) {
                fresh = false;
                return s.index;
            }
        }
    }
    std::uint32_t find(std::string_view key) const {
        std::uint64_t h = hashBytes(key);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.index == kNone)
                return kNone;
            if (s.hash == h && s.key == key)
                return s.index;
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        // A view, not a copy: the key's bytes must outlive the index.
        std::string_view key;
        std::uint32_t index = kNone;
    };
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

} // namespace

std::string cutPhrase(std::string_view lowerLine, std::string_view line, std::size_t w, std::size_t wc,
                      int N) {
    // SearchHomographs makes the same test before it cuts. The two must agree, because
    // locateByPhrase compares phrases from here with recorded ones to find a word again.
    if (static_cast<long>(wc) <= 2L * N + 1)
        return std::string(trimControlBytes(line));
    return LineCut(lowerLine, line).cut(w, wc, N);
}

bool searchModeIgnoresCase(SearchMode m) {
    return m != SearchMode::OnePass;
}

SearchResult SearchHomographs(const HomographDictionary& dict, std::string_view DocumentText, bool IgnoreCase,
                              int N, FoundTable& table, Progress& progress) {
    SearchResult result;
    const std::size_t W = 2 * static_cast<std::size_t>(N) + 1;
    const std::string lowerText = toLowerUtf8(DocumentText);
    const auto lowerLines = lineViewsOf(lowerText);
    const auto lines = lineViewsOf(DocumentText);

    // Distinct keys of the dictionary, each with the entries that carry it.
    const auto& entries = dict.entries();
    KeyIndex keyIndex(entries.size());
    std::vector<std::uint32_t> keyOfEntry(entries.size());
    // Lengths in bytes, used to skip hashing words that no key can match. An empty dictionary
    // leaves minLen at SIZE_MAX, which rejects the words of the text by length.
    std::size_t minLen = SIZE_MAX, maxLen = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        auto key = homographKey(entries[e]);
        bool fresh = false;
        keyOfEntry[e] = keyIndex.insert(key, fresh);
        if (fresh) {
            minLen = std::min(minLen, key.size());
            maxLen = std::max(maxLen, key.size());
        }
    }

    // One pass over the words: the occurrences of every key, in text order.
    struct Occurrence {
        std::uint32_t line, word;
        std::size_t charPos; // of the word in the text
    };
    std::vector<std::vector<Occurrence>> occ(keyIndex.size());
    std::vector<std::uint32_t> wordCounts(lowerLines.size());
    const ByteSet& delims = WordDelimiters();
    // Characters before the current line and its start in the text; lower-casing keeps
    // the number of characters, so a word's place in the lower line is its place.
    std::size_t lineCharPos = 0, lineByte = 0;
    for (std::size_t l = 0; l < lowerLines.size(); ++l) {
        std::string_view src =
            IgnoreCase ? lowerLines[l].text : (l < lines.size() ? lines[l].text : std::string_view{});
        if (l < lines.size()) {
            const auto start = lines[l].bytePos;
            lineCharPos += codePointCount(DocumentText.substr(lineByte, start - lineByte));
            lineByte = start;
        }
        std::uint32_t w = 0;
        std::size_t countedByte = 0, countedChars = 0;
        forEachWord(src, delims, [&](std::string_view word, std::size_t bytePos) {
            // Counted before the length check: word numbers and the line's word count must include
            // words that are not homographs.
            ++w;
            if (word.size() < minLen || word.size() > maxLen)
                return;
            auto k = keyIndex.find(word);
            if (k == KeyIndex::kNone)
                return;
            countedChars += codePointCount(src.substr(countedByte, bytePos - countedByte));
            countedByte = bytePos;
            occ[k].push_back({static_cast<std::uint32_t>(l), w, lineCharPos + countedChars});
        });
        wordCounts[l] = w;
        // Stopped before a record was made: the table ends empty, as after a Stop
        // at the first homograph below.
        if ((l & 1023) == 0 && progress.cancelled()) {
            result.cancelled = true;
            occ.assign(occ.size(), {});
            break;
        }
    }

    // Entries that share a key are listed separately, and further down each gets its own records
    // for the same occurrences.
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (!occ[keyOfEntry[e]].empty())
            result.FoundEntries.push_back(entries[e]);
    progress.status(foundStatus(dict, result.FoundEntries.size()));

    table.disableControls();
    table.setFiltered(false);
    table.clear();
    progress.setRange(static_cast<std::int64_t>(result.FoundEntries.size()));
    progress.setPosition(0);

    std::vector<FoundRecord> records;
    // A line is converted for its first long phrase and the result is kept for its other
    // homographs.
    std::vector<std::optional<LineCut>> cuts(lowerLines.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto& list = occ[keyOfEntry[e]];
        if (list.empty())
            continue;
        // Checked between entries, so an entry's group of records is either complete or absent.
        if (progress.cancelled()) {
            result.cancelled = true;
            break;
        }
        auto key = homographKey(entries[e]);
        for (const auto& o : list) {
            std::size_t wc = wordCounts[o.line];
            std::string phrase;
            if (wc <= W) {
                phrase = std::string(trimControlBytes(lines[o.line].text));
            } else {
                auto& c = cuts[o.line];
                if (!c)
                    c.emplace(lowerLines[o.line].text, lines[o.line].text);
                phrase = c->cut(o.word, wc, N);
            }
            records.push_back(makeRecord(key, std::move(phrase)));
            records.back().wordCharPos = o.charPos;
        }
        progress.step();
    }
    table.assign(std::move(records));
    progress.setPosition(0);
    table.first();
    table.enableControls();
    return result;
}

// Counts runs of neighbouring equal homographs: a, a, b gives the counts 2, 2, 1 and returns 2.
// Equal ones standing apart form separate groups.
std::int32_t CalcRange(FoundTable& table) {
    const auto& recs = table.allRecords();
    if (recs.empty())
        return -1;
    std::vector<std::int32_t> counts(recs.size());
    std::int32_t maxFrequency = 0;
    for (std::size_t i = 0; i < recs.size();) {
        std::size_t j = i;
        while (j < recs.size() && recs[j].omograph == recs[i].omograph)
            ++j;
        auto n = static_cast<std::int32_t>(j - i);
        for (std::size_t k = i; k < j; ++k)
            counts[k] = n;
        maxFrequency = std::max(maxFrequency, n);
        i = j;
    }
    std::size_t k = 0;
    table.disableControls();
    // Relies on updateAll visiting the records in the order of allRecords.
    table.updateAll([&](FoundRecord& r) { r.count = counts[k++]; });
    table.enableControls();
    return maxFrequency;
}

SearchCommandResult runHomographSearch(const HomographDictionary& dict, std::string_view DocumentText,
                                       SearchMode mode, int ContextWords, FoundTable& table,
                                       Progress& progress) {
    SearchCommandResult out;
    // BeforeSearch: the one-homograph filter cleared, filtering off.
    FoundFilter f = table.filter();
    f.oneHomograph = false;
    table.setFiltered(false);
    table.setFilter(f);

    auto start = std::chrono::system_clock::now();
    auto res =
        SearchHomographs(dict, DocumentText, searchModeIgnoresCase(mode), ContextWords, table, progress);
    out.cancelled = res.cancelled;
    if (mode == SearchMode::TwoPass && !out.cancelled) {
        DeleteHomographs(table, progress);
        out.cancelled = progress.cancelled(); // the records found stay, processed ones too
    }
    // The time shown covers the search and the deletion, not the steps after them.
    auto finish = std::chrono::system_clock::now();

    // AfterSearch.
    out.searchBoxItems = distinctHomographs(table);
    std::int32_t mf = CalcRange(table);
    if (mf >= 0) {
        out.MaxFrequency = mf;
        out.maxFrequencyChanged = true;
    }
    out.statusText = std::string(out.cancelled ? "Поиск прерван. " : "") +
                     "Необработанных омографов в тексте: " + std::to_string(table.totalCount()) +
                     ". Время обработки: " + Times(start, finish);
    progress.status(out.statusText);
    return out;
}

} // namespace akc
