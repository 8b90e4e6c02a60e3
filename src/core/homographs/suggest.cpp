/*
 * Suggests which stressed variant fits each found homograph. suggestVariants locates the records
 * in the text through locateRecords, cuts a sentence window around the usable words, has the
 * analyser read the distinct windows, and asks suggestionFor with the readings alone; what stays
 * undecided goes through the analyser's disambiguation and is asked again. Places and suggestions
 * are vectors parallel to the records, and a word is found again in the analyser's output by its
 * key and ordinal. Cancellation or failure ends the run early with what was gathered so far.
 */
#include "core/homographs/suggest.h"

#include "core/homographs/dictionary.h"
#include "core/homographs/search.h"
#include "core/homographs/word_locate.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/lines.h"
#include "core/text/progress.h"
#include "core/text/words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

namespace akc {

std::string_view levelName(SuggestionLevel level) {
    switch (level) {
    case SuggestionLevel::Sure:
        return "уверенно";
    case SuggestionLevel::Likely:
        return "вероятно";
    case SuggestionLevel::None:
        break;
    }
    return "нет подсказки";
}

// Compares against levelName itself, so the two directions cannot drift apart; an unknown name
// gives nullopt.
std::optional<SuggestionLevel> levelFromName(std::string_view name) {
    for (auto l : {SuggestionLevel::Sure, SuggestionLevel::Likely, SuggestionLevel::None})
        if (levelName(l) == name)
            return l;
    return std::nullopt;
}

namespace {

std::vector<std::optional<RecordPlace>> locateByPhrase(std::string_view DocumentText,
                                                       const std::vector<FoundRecord>& records,
                                                       bool IgnoreCase, int N);

// The places the records' own word positions give, where the homograph still stands
// there (the text may have been edited since the search).
std::vector<std::optional<RecordPlace>> placesFromPositions(std::string_view text,
                                                            const std::vector<FoundRecord>& records) {
    std::vector<std::optional<RecordPlace>> places(records.size());
    std::vector<std::pair<std::size_t, std::size_t>> order; // position, record
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].wordCharPos)
            order.emplace_back(*records[i].wordCharPos, i);
    // Sorted by position, the records can be served in one forward walk that keeps byte, chars and
    // line in step. Several records may point at the same word; the walk then stays where it is.
    std::sort(order.begin(), order.end());
    std::unordered_map<std::string_view, std::u32string> keys;
    std::size_t byte = 0, chars = 0, line = 0;
    for (const auto& [pos, i] : order) {
        while (chars < pos && byte < text.size()) {
            const char c = text[byte];
            if (c == '\n' || (c == '\r' && (byte + 1 >= text.size() || text[byte + 1] != '\n')))
                ++line;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++chars;
            ++byte;
            while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80)
                ++byte;
        }
        if (chars != pos || byte >= text.size())
            continue;
        auto key = keys.find(records[i].omograph);
        if (key == keys.end())
            key = keys.emplace(records[i].omograph, foldForMatch(records[i].omograph)).first;
        if (wordAt(text, byte, key->second).matches)
            places[i] = RecordPlace{byte, chars, line};
    }
    return places;
}

} // namespace

std::vector<std::optional<RecordPlace>> locateRecords(std::string_view DocumentText,
                                                      const std::vector<FoundRecord>& records,
                                                      bool IgnoreCase, int N) {
    std::vector<std::optional<RecordPlace>> places = placesFromPositions(DocumentText, records);
    if (std::all_of(places.begin(), places.end(), [](const auto& p) { return p.has_value(); }))
        return places;
    // Records read from a file, or whose word has moved: the occurrences by the phrases.
    const auto byPhrase = locateByPhrase(DocumentText, records, IgnoreCase, N);
    // The phrase search is given all records, not just the missing ones, because it compares whole
    // runs with the occurrences. Its results fill the gaps, and a place already confirmed by
    // position is kept.
    for (std::size_t i = 0; i < places.size(); ++i)
        if (!places[i])
            places[i] = byPhrase[i];
    return places;
}

namespace {

// Splits the text into words as SearchHomographs does, collects the occurrences of the records'
// homographs, and hands them out to the runs of records. IgnoreCase and N should be those of the
// search, or words and phrases may not match.
std::vector<std::optional<RecordPlace>> locateByPhrase(std::string_view DocumentText,
                                                       const std::vector<FoundRecord>& records,
                                                       bool IgnoreCase, int N) {
    std::vector<std::optional<RecordPlace>> places(records.size());
    // The records' homographs, each with the list of its occurrences.
    struct Occurrence {
        std::size_t line, word, wordCount;
        RecordPlace place;
    };
    std::unordered_map<std::string_view, std::size_t> keyIndex;
    // emplace leaves a repeated homograph with its first index, so the indices run without gaps
    // and can address occ.
    for (const auto& r : records)
        keyIndex.emplace(r.omograph, keyIndex.size());
    if (keyIndex.empty())
        return places;
    std::size_t minLen = SIZE_MAX, maxLen = 0;
    for (const auto& [key, index] : keyIndex) {
        minLen = std::min(minLen, key.size());
        maxLen = std::max(maxLen, key.size());
    }
    std::vector<std::vector<Occurrence>> occ(keyIndex.size());

    // Without case folding the lines serve as their own lower form, and homographs are matched as
    // written.
    const std::string lowerText = IgnoreCase ? toLowerUtf8(DocumentText) : std::string();
    const auto lines = lineViewsOf(DocumentText);
    const auto lowerLines = IgnoreCase ? lineViewsOf(lowerText) : lines;
    const ByteSet& delims = WordDelimiters();
    std::size_t charPos = 0, lastByte = 0;
    for (std::size_t l = 0; l < lines.size() && l < lowerLines.size(); ++l) {
        std::string_view src = lowerLines[l].text;
        std::vector<std::pair<std::size_t, std::size_t>> here; // (key, occurrence) in word order
        std::size_t w = 0;
        forEachWord(src, delims, [&](std::string_view word, std::size_t) {
            ++w;
            if (word.size() < minLen || word.size() > maxLen)
                return;
            auto it = keyIndex.find(word);
            if (it == keyIndex.end())
                return;
            // The word count and the place are filled in below: the count is known at the end of
            // the line, and the place must refer to the original line, whose byte offsets may
            // differ from those of the lower form.
            occ[it->second].push_back({l, w, 0, {}});
            here.emplace_back(it->second, occ[it->second].size() - 1);
        });
        if (here.empty())
            continue;
        // Words keep their numbers in the original line (the delimiters are ASCII).
        std::vector<std::size_t> wordByte;
        forEachWord(lines[l].text, delims, [&](std::string_view, std::size_t p) { wordByte.push_back(p); });
        for (auto [key, k] : here) {
            Occurrence& o = occ[key][k];
            o.wordCount = w;
            const std::size_t inLine = o.word - 1 < wordByte.size() ? wordByte[o.word - 1] : 0;
            const std::size_t bytePos = lines[l].bytePos + inLine;
            // Hits come in text order, so characters are counted on from the previous hit rather
            // than from the start.
            charPos += codePointCount(DocumentText.substr(lastByte, bytePos - lastByte));
            lastByte = bytePos;
            o.place = {bytePos, charPos, l};
        }
    }

    // Each run of a homograph's records (one per dictionary entry that carries it) stands
    // for its occurrences in order; where the run is shorter (the two-pass search dropped
    // some), the phrases tell which occurrences are left.
    for (std::size_t i = 0; i < records.size();) {
        std::size_t j = i;
        while (j < records.size() && records[j].omograph == records[i].omograph)
            ++j;
        const auto& list = occ[keyIndex.at(records[i].omograph)];
        // Equal sizes are taken to mean that nothing was dropped: the k-th record is the k-th
        // occurrence, and no phrase has to be cut.
        if (list.size() == j - i) {
            for (std::size_t k = i; k < j; ++k)
                places[k] = list[k - i].place;
        } else {
            // Phrases are matched in order, and at keeps a matched occurrence from being used
            // twice in a run. If the occurrences have the phrases P, Q, R and the records P and R,
            // they take the first and the third. A record without a match leaves at unchanged and
            // gets no place.
            std::size_t at = 0;
            for (std::size_t k = i; k < j; ++k) {
                for (std::size_t o = at; o < list.size(); ++o) {
                    const Occurrence& occurrence = list[o];
                    FoundRecord probe;
                    probe.phrase = cutPhrase(lowerLines[occurrence.line].text, lines[occurrence.line].text,
                                             occurrence.word, occurrence.wordCount, N);
                    // Records made by the search went through fitToCapacity, so the probe must too
                    // before the phrases are compared.
                    fitToCapacity(probe);
                    if (probe.phrase == records[k].phrase) {
                        places[k] = occurrence.place;
                        at = o + 1;
                        break;
                    }
                }
            }
        }
        i = j;
    }
    return places;
}

} // namespace

StressedForms loadStressedForms(const std::string& dataFolder) {
    StressedForms forms;
    // The names are joined without a separator, so dataFolder must end in one. Each file has its
    // own try, so a missing first list does not keep the second from loading.
    for (const char* name : {"stressed_forms.txt", "stressed_forms_ours.txt"}) {
        try {
            forms.addList(readWholeFile(dataFolder + name));
        } catch (const std::exception&) {
            // A missing list leaves its words without suggestions.
        }
    }
    return forms;
}

namespace {

bool isLetter(char32_t c) {
    // U+0301 counts as a letter so that a stress mark does not split its word.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x400 && c <= 0x52F) || c == 0x301;
}

// How many times the word key (lower case) stands in text before byte `before`, as a
// run of letters: the analyser's tokens, not our delimiters, count here.
std::size_t occurrencesBefore(std::string_view text, std::string_view key, std::size_t before) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < before) {
        std::size_t start = i;
        char32_t c = decodeUtf8(text, i);
        if (!isLetter(c))
            continue;
        // The run is followed to its end, even past before, so a longer word that merely begins
        // with the key is not counted.
        std::size_t end = i;
        while (end < text.size()) {
            std::size_t j = end;
            if (!isLetter(decodeUtf8(text, j)))
                break;
            end = j;
        }
        if (start < before && toLowerUtf8(text.substr(start, end - start)) == key)
            ++count;
        i = end;
    }
    return count;
}

// Works on single bytes: these ASCII signs cannot occur inside a multi-byte UTF-8 character.
bool endsSentence(char c) {
    return c == '.' || c == '!' || c == '?' || c == ';';
}

// A piece of the sentence around the word at line[wordByte], kSuggestionContextWords
// words each side at most.
struct Window {
    std::string text;
    std::size_t ordinal = 0; // the word is the ordinal-th token equal to the key (0-based)
};

Window windowAround(std::string_view line, const std::vector<std::size_t>& wordBytes, std::size_t w,
                    std::string_view key) {
    const std::size_t K = kSuggestionContextWords;
    // The subtraction is guarded because w is unsigned. wordBytes must not be empty, or size() - 1
    // below would wrap.
    const std::size_t first = w >= K ? w - K : 0;
    const std::size_t last = std::min(wordBytes.size() - 1, w + K);
    std::size_t from = wordBytes[first];
    std::size_t to = last + 1 < wordBytes.size() ? wordBytes[last + 1] : line.size();
    const std::size_t at = wordBytes[w];
    // The window is narrowed to the sentence: it starts after the nearest end sign on the left
    // and, below, stops with the first one on the right. In "Слова. Эти слова" the last word gets
    // " Эти слова".
    for (std::size_t i = at; i > from; --i)
        if (endsSentence(line[i - 1])) {
            from = i;
            break;
        }
    const std::size_t wordEnd = at + key.size();
    for (std::size_t i = wordEnd; i < to; ++i)
        if (endsSentence(line[i])) {
            to = i + 1;
            break;
        }
    Window win;
    win.text = apertiumPlainText(line.substr(from, to - from));
    // The offset is measured in the raw slice but used in the plain text, so it relies on
    // apertiumPlainText keeping byte offsets up to the word. For the second "слова" in "слова и
    // слова" the ordinal is 1.
    win.ordinal = occurrencesBefore(win.text, key, at - from);
    return win;
}

// The cohort of the ordinal-th token equal to key; cohorts.size() when none.
std::size_t targetCohort(const std::vector<Cohort>& cohorts, std::string_view key, std::size_t ordinal) {
    std::size_t seen = 0;
    // seen grows on a match alone, since && skips the rest otherwise: for ordinal 1 the first
    // match compares 0 and the second 1.
    for (std::size_t i = 0; i < cohorts.size(); ++i)
        if (toLowerUtf8(cohorts[i].surface) == key && seen++ == ordinal)
            return i;
    return cohorts.size();
}

} // namespace

SuggestionRun suggestVariants(const HomographDictionary& dict, const StressedForms& forms,
                              std::string_view DocumentText, const std::vector<FoundRecord>& records,
                              bool IgnoreCase, int N, const ApertiumAnalyser& analyser, Progress& progress) {
    SuggestionRun run;
    run.suggestions.assign(records.size(), Suggestion{});
    progress.status("Подсказки: поиск мест омографов...");
    // Done before the checks below, so the places are returned even when no suggestions can be
    // made.
    run.places = locateRecords(DocumentText, records, IgnoreCase, N);
    if (records.empty())
        return run;
    if (progress.cancelled()) {
        run.cancelled = true;
        return run;
    }
    if (const std::string why = analyser.unavailableReason(); !why.empty()) {
        run.unavailable = "Подсказки недоступны: " + why;
        return run;
    }
    if (forms.empty()) {
        run.unavailable = "Подсказки недоступны: не найден список ударных форм stressed_forms.txt";
        return run;
    }

    // One piece of text per distinct sentence window; records share identical ones.
    struct Job {
        std::size_t record;
        std::size_t piece;
        std::size_t ordinal;
        std::string key;
        std::vector<std::string> variants;
        const std::vector<StressedForm>* forms;
    };
    std::vector<Job> jobs;
    std::vector<std::string> pieces;
    std::unordered_map<std::string, std::size_t> pieceOf;
    const auto lines = lineViewsOf(DocumentText);
    std::size_t cachedLine = SIZE_MAX;
    std::vector<std::size_t> wordBytes;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!run.places[i])
            continue;
        const std::string key = toLowerUtf8(records[i].omograph);
        const auto& wordForms = forms.formsOf(key);
        auto items = dict.variants(records[i].omograph);
        // The first item is removed from the list further down, so fewer than two items would
        // leave nothing to choose from.
        if (wordForms.empty() || items.size() < 2)
            continue;
        const RecordPlace& p = *run.places[i];
        std::string_view line = lines[p.line].text;
        // The word offsets are reused while records stay on one line; SIZE_MAX stands for no line
        // yet.
        if (cachedLine != p.line) {
            wordBytes.clear();
            forEachWord(line, WordDelimiters(),
                        [&](std::string_view, std::size_t b) { wordBytes.push_back(b); });
            cachedLine = p.line;
        }
        const auto w =
            std::lower_bound(wordBytes.begin(), wordBytes.end(), p.bytePos - lines[p.line].bytePos);
        if (w == wordBytes.end())
            continue;
        Window win = windowAround(line, wordBytes, static_cast<std::size_t>(w - wordBytes.begin()), key);
        // Identical windows share one piece, so a repeated sentence is analysed once. The emplace
        // must come before the move, which gives up the contents of win.text.
        auto [it, fresh] = pieceOf.emplace(win.text, pieces.size());
        if (fresh)
            pieces.push_back(std::move(win.text));
        items.erase(items.begin());
        jobs.push_back({i, it->second, win.ordinal, key, std::move(items), &wordForms});
    }
    if (jobs.empty())
        return run;

    progress.status("Подсказки: морфологический разбор...");
    // A job steps the progress once: in the first loop when it is settled or unknown there,
    // otherwise in the last loop.
    progress.setRange(static_cast<std::int64_t>(jobs.size()));
    progress.setPosition(0);
    ApertiumRun analysed = analyser.analyse(pieces, progress);
    if (analysed.cancelled) {
        run.cancelled = true;
        return run;
    }
    if (!analysed.failure.empty()) {
        run.unavailable = "Подсказки недоступны: " + analysed.failure;
        return run;
    }

    // What the analyser alone decides; the rest goes through the grammar.
    std::vector<std::size_t> pendingJobs;
    std::vector<std::string> grammarPieces;
    std::unordered_map<std::size_t, std::size_t> grammarPieceOf;
    std::vector<std::size_t> grammarIndexOfJob(jobs.size(), SIZE_MAX);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        const auto cohorts = parseApertiumStream(analysed.streams[job.piece]);
        const std::size_t t = targetCohort(cohorts, job.key, job.ordinal);
        if (t == cohorts.size() || cohorts[t].readings.empty()) {
            progress.step();
            continue; // a word the analyser does not know: no suggestion
        }
        // The readings alone decide (whatever the level): the grammar cannot change it.
        Suggestion s = suggestionFor({}, 0, cohorts[t], *job.forms, job.variants);
        // Variant 0 means that no choice was made, so the job goes on to the grammar.
        if (s.variant != 0) {
            run.suggestions[job.record] = s;
            progress.step();
            continue;
        }
        auto [it, fresh] = grammarPieceOf.emplace(job.piece, grammarPieces.size());
        if (fresh)
            grammarPieces.push_back(analysed.streams[job.piece]);
        grammarIndexOfJob[j] = it->second;
        pendingJobs.push_back(j);
    }
    if (pendingJobs.empty())
        return run;

    progress.status("Подсказки: снятие неоднозначности...");
    ApertiumRun chosen = analyser.disambiguate(grammarPieces, progress);
    // Suggestions already made from the readings stay in run, here and on a failure below.
    if (chosen.cancelled) {
        run.cancelled = true;
        return run;
    }
    if (!chosen.failure.empty()) {
        run.unavailable = "Подсказки неполны: " + chosen.failure;
        return run;
    }
    for (std::size_t j : pendingJobs) {
        const Job& job = jobs[j];
        const auto before = parseApertiumStream(analysed.streams[job.piece]);
        const auto cohorts = parseApertiumStream(chosen.streams[grammarIndexOfJob[j]]);
        const std::size_t t = targetCohort(cohorts, job.key, job.ordinal);
        // The word is looked up in both streams, because suggestionFor takes the grammar's result
        // together with the cohort as it was before. If the grammar's stream lacks the word, t
        // equals cohorts.size() and is passed on as such.
        const std::size_t t0 = targetCohort(before, job.key, job.ordinal);
        if (t0 < before.size())
            run.suggestions[job.record] = suggestionFor(cohorts, t, before[t0], *job.forms, job.variants);
        progress.step();
    }
    return run;
}

} // namespace akc
