#include "core/homographs/replace.h"

#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/word_locate.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace akc {

namespace {

bool isCasedLetter(char32_t cp) {
    return toLowerCp(cp) != cp || toUpperCp(cp) != cp;
}

// One record a command takes, with the variant it gets.
struct Job {
    std::size_t record; // index into the table's records
    int v;              // its row in the variant list
    std::string_view variant;
};

// Where a record's word was found.
struct Found {
    std::size_t wordByte = 0, endByte = 0;
    bool stressed = false;
};

// A phrase needs at most this many bytes of the text (its 200 bytes, marks besides).
constexpr std::size_t kPhraseReach = 600;
// How far from where a record's word should stand it is looked for by its phrase,
// when the text was edited since the search.
constexpr std::size_t kDriftReach = 1 << 16;

// Finds the words of the records of one command in the text it was given. Records
// come in their rows' order, which is the text's order for one homograph.
class WordFinder {
public:
    WordFinder(std::string_view text, const CharIndex& index, std::u32string foldedKey, bool oneRecord)
        : m_text(text), m_key(std::move(foldedKey)), m_index(index), m_oneRecord(oneRecord) {}

    // A word already taken by an earlier record of the command is not taken again.
    std::optional<Found> find(const FoundRecord& r) {
        std::optional<Found> f;
        if (r.wordCharPos)
            f = nearHint(r);
        else
            f = inTextOrder(r);
        if (f) {
            m_taken.insert(f->wordByte);
            m_seqFrom = f->wordByte > kPhraseReach ? f->wordByte - kPhraseReach : 0;
        }
        return f;
    }

private:
    // At the record's place (moved by the edits met so far), else by its phrase near it.
    std::optional<Found> nearHint(const FoundRecord& r) {
        const long long expected = static_cast<long long>(*r.wordCharPos) + m_driftChars;
        if (expected >= 0) {
            const std::size_t b = m_index.byteOf(static_cast<std::size_t>(expected));
            if (auto f = takeWord(b))
                return f;
        }
        const std::size_t at = static_cast<std::size_t>(std::max(0LL, expected));
        const std::size_t from = m_index.byteOf(at > kDriftReach ? at - kDriftReach : 0);
        const std::size_t last = m_index.byteOf(at + kDriftReach);
        const std::size_t expectedByte = m_index.byteOf(at);
        auto f = byPhrase(r.phrase, from, last, expectedByte);
        if (f)
            m_driftChars =
                static_cast<long long>(m_index.charOf(f->wordByte)) - static_cast<long long>(*r.wordCharPos);
        return f;
    }

    // A record read from a file: its phrase, from where the record before it stood.
    std::optional<Found> inTextOrder(const FoundRecord& r) {
        return byPhrase(r.phrase, m_seqFrom, m_text.size(), std::string_view::npos);
    }

    std::optional<Found> takeWord(std::size_t wordByte) const {
        if (m_taken.count(wordByte))
            return std::nullopt;
        const WordMatch m = wordAt(m_text, wordByte, m_key);
        if (!m.matches)
            return std::nullopt;
        return Found{wordByte, m.endByte, m.stressed};
    }

    // A word still to take in an occurrence of the phrase in [from, last]. Near a
    // place (nearByte given): the word nearest it of all occurrences. Else the first
    // occurrence's word, an unstressed one first; a record alone passes over
    // occurrences already stressed to one still to do.
    std::optional<Found> byPhrase(std::string_view phrase, std::size_t from, std::size_t last,
                                  std::size_t nearByte) {
        const std::u32string folded = foldForMatch(phrase);
        const bool near = nearByte != std::string_view::npos;
        auto distance = [&](const Found& f) {
            return f.wordByte > nearByte ? f.wordByte - nearByte : nearByte - f.wordByte;
        };
        std::optional<Found> best;
        std::size_t end = 0;
        for (std::size_t at = findFolded(m_text, from, last, folded, end); at != std::string_view::npos;
             at = findFolded(m_text, at + 1, last, folded, end)) {
            for (std::size_t b = at; b < end; ++b) {
                auto f = takeWord(b);
                if (!f)
                    continue;
                const bool better =
                    !best || (near ? distance(*f) < distance(*best) : best->stressed && !f->stressed);
                if (better)
                    best = f;
            }
            if (!near && best && (!best->stressed || !m_oneRecord))
                return best;
        }
        return best;
    }

    std::string_view m_text;
    std::u32string m_key;
    const CharIndex& m_index;
    std::unordered_set<std::size_t> m_taken;
    bool m_oneRecord;
    long long m_driftChars = 0; // how far the text moved the words since they were found
    std::size_t m_seqFrom = 0;
};

// A word that gets its variant.
struct Write {
    std::size_t record;
    int v;
    Found at;
    std::string written; // the variant in the word's letter case
    const std::u32string* key;
};

// The text from fromByte to toByte with the writes inside it made (writes in text order).
std::string sliceWritten(std::string_view text, std::size_t fromByte, std::size_t toByte,
                         const std::vector<Write>& writes) {
    std::string out;
    auto it = std::lower_bound(writes.begin(), writes.end(), fromByte,
                               [](const Write& w, std::size_t b) { return w.at.wordByte < b; });
    std::size_t pos = fromByte;
    for (; it != writes.end() && it->at.endByte <= toByte; ++it) {
        out.append(text.substr(pos, it->at.wordByte - pos));
        out.append(it->written);
        pos = it->at.endByte;
    }
    out.append(text.substr(pos, toByte - pos));
    return out;
}

// The record's phrase once the command is done: the phrase as the text then has it
// around the word, else the record's phrase with its first unstressed such word
// replaced.
std::string newPhrase(std::string_view text, const Write& w, const std::vector<Write>& writes,
                      const FoundRecord& r, std::u32string_view foldedKey) {
    const std::u32string folded = foldForMatch(r.phrase);
    std::size_t end = 0;
    const std::size_t reach = r.phrase.size() * 2 + 8;
    const std::size_t from = w.at.wordByte > reach ? w.at.wordByte - reach : 0;
    for (std::size_t at = findFolded(text, from, w.at.wordByte, folded, end); at != std::string_view::npos;
         at = findFolded(text, at + 1, w.at.wordByte, folded, end)) {
        if (end >= w.at.endByte)
            return sliceWritten(text, at, end, writes);
    }
    for (std::size_t b = 0; b < r.phrase.size(); ++b) {
        const WordMatch m = wordAt(r.phrase, b, foldedKey);
        if (m.matches && !m.stressed)
            return r.phrase.substr(0, b) + matchLetterCase(r.phrase.substr(b, m.endByte - b), w.written) +
                   r.phrase.substr(m.endByte);
    }
    return r.phrase;
}

// The records a mode takes, in row order.
std::vector<Job> jobsOf(const FoundTable& table, ReplaceMode mode, int s,
                        const std::vector<std::string>& variants) {
    std::vector<Job> jobs;
    const int t = s < 2 ? s + 1 : s - 1;
    auto add = [&](std::size_t row, int v) {
        if (v >= 0 && static_cast<std::size_t>(v) < variants.size())
            jobs.push_back({table.recordIndexOfRow(row), v, variants[static_cast<std::size_t>(v)]});
    };
    if (mode == ReplaceMode::UnderCursor) {
        if (table.hasCurrent())
            add(static_cast<std::size_t>(table.currentRow()), s);
        return jobs;
    }
    if (!table.filtered())
        return jobs;
    for (std::size_t row = 0; row < table.recordCount(); ++row) {
        const bool marked = table.row(row).check.value_or(false);
        if (mode == ReplaceMode::Smart)
            add(row, marked ? s : t);
        else if (mode == ReplaceMode::All || marked)
            add(row, s);
    }
    return jobs;
}

// Every record's word position once the edits are made: an edit before a word moves
// it by the edit's change of length; a word's own edit does not move its start.
// positions: each record's position before the edits (none for records without one).
void moveWordPositions(std::vector<std::optional<std::size_t>>& positions,
                       const std::vector<TextChange>& edits) {
    std::vector<std::pair<std::size_t, std::size_t>> order; // position, record
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i])
            order.emplace_back(*positions[i], i);
    std::sort(order.begin(), order.end());
    long long delta = 0;
    std::size_t e = 0;
    for (const auto& [pos, i] : order) {
        for (; e < edits.size() && edits[e].charPos < pos; ++e)
            delta += static_cast<long long>(codePointCount(edits[e].text)) -
                     static_cast<long long>(edits[e].charLength);
        positions[i] = static_cast<std::size_t>(static_cast<long long>(pos) + delta);
    }
}

} // namespace

std::string matchLetterCase(std::string_view original, std::string_view variant) {
    std::size_t letters = 0, capitals = 0;
    bool firstCapital = false;
    for (std::size_t i = 0; i < original.size();) {
        const char32_t cp = decodeUtf8(original, i);
        const bool capital = toLowerCp(cp) != cp, small = toUpperCp(cp) != cp;
        if (!capital && !small)
            continue;
        if (letters++ == 0)
            firstCapital = capital;
        capitals += capital;
    }
    if (letters >= 2 && capitals == letters)
        return toUpperUtf8(variant);
    std::string out(variant);
    if (!firstCapital)
        return out;
    for (std::size_t i = 0; i < variant.size();) {
        const std::size_t at = i;
        const char32_t cp = decodeUtf8(variant, i);
        if (!isCasedLetter(cp))
            continue; // not a letter: the stress mark, a hyphen
        if (toUpperCp(cp) != cp) {
            std::string capital;
            appendUtf8(capital, toUpperCp(cp));
            out.replace(at, i - at, capital);
        }
        break;
    }
    return out;
}

namespace {

// Writes the jobs' variants: each job's word is found (a homograph's records one after
// another, in the order given), then the edits are planned and the table's records
// updated as if they were made. oneRecord: a record alone is looked for in the whole
// text.
ReplaceCommandResult writeJobs(std::string_view DocumentText, FoundTable& table, const std::vector<Job>& jobs,
                               bool oneRecord, Progress& progress) {
    ReplaceCommandResult result;
    result.records = jobs.size();
    if (jobs.empty())
        return result;
    const std::vector<FoundRecord>& records = table.allRecords();
    const CharIndex index(DocumentText);
    // One finder per homograph as compared (ё as е, letter case aside): two entries
    // of one word must not take the same occurrence twice.
    std::vector<std::unique_ptr<std::u32string>> keys;
    std::vector<WordFinder> finders;
    std::unordered_map<std::u32string, std::size_t> finderOf;
    progress.status("Замена омографов: записей " + std::to_string(jobs.size()) + "...");
    progress.setRange(static_cast<std::int64_t>(jobs.size()));

    // Found first, written after: a Stop before the end changes nothing.
    std::vector<Write> writes;
    std::vector<std::pair<std::size_t, std::size_t>> placed; // record, its word's byte
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if ((j & 63) == 0 && progress.cancelled()) {
            result.cancelled = true;
            return result;
        }
        const FoundRecord& r = records[jobs[j].record];
        std::u32string folded = foldForMatch(r.omograph);
        auto it = finderOf.find(folded);
        if (it == finderOf.end()) {
            keys.push_back(std::make_unique<std::u32string>(folded));
            finders.emplace_back(DocumentText, index, std::move(folded), oneRecord);
            it = finderOf.emplace(*keys.back(), finders.size() - 1).first;
        }
        auto f = finders[it->second].find(r);
        progress.step();
        if (!f) {
            result.phrasesNotFound.push_back(r.phrase);
            continue;
        }
        placed.emplace_back(jobs[j].record, f->wordByte);
        if (f->stressed)
            ++result.alreadyStressed; // the text has its own mark there: it stays
        else
            writes.push_back(
                {jobs[j].record, jobs[j].v, *f,
                 matchLetterCase(DocumentText.substr(f->wordByte, f->endByte - f->wordByte), jobs[j].variant),
                 keys[it->second].get()});
    }
    std::sort(writes.begin(), writes.end(),
              [](const Write& a, const Write& b) { return a.at.wordByte < b.at.wordByte; });

    // Only what changes is changed: the table of a whole book holds every homograph.
    std::vector<std::optional<std::size_t>> positions(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        positions[i] = records[i].wordCharPos;
    for (const auto& [record, wordByte] : placed)
        positions[record] = index.charOf(wordByte);
    std::vector<std::pair<std::size_t, std::string>> phrases; // record, its new phrase
    for (const Write& w : writes) {
        const std::string_view word = DocumentText.substr(w.at.wordByte, w.at.endByte - w.at.wordByte);
        phrases.emplace_back(w.record, newPhrase(DocumentText, w, writes, records[w.record], *w.key));
        result.edits.push_back({index.charOf(w.at.wordByte), codePointCount(word), w.written});
    }
    result.written = writes.size();
    moveWordPositions(positions, result.edits);
    std::vector<std::pair<std::size_t, FoundRecord>> changed; // the records written
    changed.reserve(writes.size());
    for (std::size_t k = 0; k < writes.size(); ++k) {
        FoundRecord r = records[writes[k].record];
        r.phrase = std::move(phrases[k].second);
        r.Index = std::to_string(writes[k].v);
        r.wordCharPos = positions[writes[k].record];
        fitToCapacity(r);
        changed.emplace_back(writes[k].record, std::move(r));
    }
    table.setWordPositions(positions);
    table.restoreRecords(changed);
    progress.setPosition(0);
    return result;
}

} // namespace

ReplaceCommandResult ReplaceSelect(std::string_view DocumentText, FoundTable& table,
                                   const std::vector<std::string>& variantList, ReplaceMode mode,
                                   int selected, Progress& progress) {
    progress.status("");
    if (selected < 0 || !table.hasCurrent())
        return {};
    const std::vector<Job> jobs = jobsOf(table, mode, selected, variantList);
    return writeJobs(DocumentText, table, jobs, mode == ReplaceMode::UnderCursor, progress);
}

ReplaceCommandResult ReplaceSuggested(std::string_view DocumentText, FoundTable& table,
                                      const HomographDictionary& dict, const SuggestedRecords& which,
                                      Progress& progress) {
    progress.status("");
    const std::vector<FoundRecord>& records = table.allRecords();
    std::unordered_map<std::string_view, std::vector<std::string>> variantsOf;
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const FoundRecord& r = records[i];
        if (i == which.except || (!which.omograph.empty() && r.omograph != which.omograph))
            continue;
        // A record the user has written keeps the user's variant.
        if (r.Index != "0" || !r.suggestion || r.suggestion->variant <= 0 ||
            r.suggestion->level < which.minLevel || r.suggestion->level == SuggestionLevel::None)
            continue;
        auto it = variantsOf.find(r.omograph);
        if (it == variantsOf.end())
            it = variantsOf.emplace(r.omograph, dict.variants(r.omograph)).first;
        const auto v = static_cast<std::size_t>(r.suggestion->variant);
        if (v < it->second.size())
            jobs.push_back({i, r.suggestion->variant, it->second[v]});
    }
    table.disableControls();
    const auto bm = table.bookmark();
    ReplaceCommandResult result = writeJobs(DocumentText, table, jobs, false, progress);
    table.gotoBookmark(bm);
    table.enableControls();
    return result;
}

ReplaceCommandResult ReplaceCommand(std::string_view DocumentText, FoundTable& table,
                                    const PatternParts& pattern, const std::vector<std::string>& variantList,
                                    ReplaceMode mode, int selected, bool autoNext, Progress& progress) {
    ReplaceCommandResult result;
    if (!table.hasCurrent())
        return result;
    // A template that does not compile is the user's to mend: nothing is replaced.
    HomographRegExpr re;
    re.compileFor(pattern, table.current().omograph);
    const bool box = table.filtered() && table.filter().oneHomograph;

    if (!box || mode == ReplaceMode::UnderCursor) {
        result =
            ReplaceSelect(DocumentText, table, variantList, ReplaceMode::UnderCursor, selected, progress);
        result.bulkModeWithoutFilter = mode != ReplaceMode::UnderCursor;
        if (!result.cancelled)
            table.next();
        return result;
    }
    table.disableControls();
    auto bm = table.bookmark();
    result = ReplaceSelect(DocumentText, table, variantList, mode, selected, progress);
    table.gotoBookmark(bm);
    table.enableControls();
    result.goToNextHomograph = autoNext && !result.cancelled;
    return result;
}

std::string replaceStatus(const ReplaceCommandResult& r) {
    if (r.cancelled)
        return "Замена омографов прервана. Текст не изменён.";
    std::string s = "Заменено: " + std::to_string(r.written) + " из " + std::to_string(r.records) + ".";
    if (r.alreadyStressed)
        s += " Уже с ударением (оставлены): " + std::to_string(r.alreadyStressed) + ".";
    if (!r.phrasesNotFound.empty())
        s += " Не найдено в тексте: " + std::to_string(r.phrasesNotFound.size()) +
             " (первая: " + r.phrasesNotFound.front() + ").";
    if (r.bulkModeWithoutFilter)
        s += " Режимы «умная», «по выбору» и «все» заменяют записи одного омографа при включённом "
             "фильтре; заменена только текущая запись.";
    return s;
}

} // namespace akc
