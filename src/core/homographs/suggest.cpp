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
    for (std::size_t i = 0; i < places.size(); ++i)
        if (!places[i])
            places[i] = byPhrase[i];
    return places;
}

namespace {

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
        if (list.size() == j - i) {
            for (std::size_t k = i; k < j; ++k)
                places[k] = list[k - i].place;
        } else {
            std::size_t at = 0;
            for (std::size_t k = i; k < j; ++k) {
                for (std::size_t o = at; o < list.size(); ++o) {
                    const Occurrence& occurrence = list[o];
                    FoundRecord probe;
                    probe.phrase = cutPhrase(lowerLines[occurrence.line].text, lines[occurrence.line].text,
                                             occurrence.word, occurrence.wordCount, N);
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

// The list's names for what an analysis says.
struct Features {
    std::string pos;
    std::set<std::string, std::less<>> tags;
};

Features featuresOf(const Reading& r) {
    Features f;
    const bool verb = r.has("vblex") || r.has("vbser") || r.has("vbmod") || r.has("vaux") || r.has("vbhaver");
    if (verb && (r.has("pp") || r.has("pprs") || r.has("pii") || r.has("ppast")))
        f.pos = "PTP";
    else if (verb && (r.has("gpr") || r.has("gpr_past") || r.has("ger")))
        f.pos = "DEE";
    else if (verb)
        f.pos = "VRB";
    else if (r.has("n") || r.has("np"))
        f.pos = "NN";
    else if (r.has("adj"))
        f.pos = "ADJ";
    else if (r.has("adv") || r.has("preadv"))
        f.pos = "ADV";
    else if (r.has("prn") || r.has("det"))
        f.pos = "PRN";
    else if (r.has("num"))
        f.pos = "NUM";
    else if (r.has("pr"))
        f.pos = "PRP";
    else if (r.has("cnjcoo") || r.has("cnjsub") || r.has("cnjadv"))
        f.pos = "CNJ";
    else if (r.has("part"))
        f.pos = "PT";
    else if (r.has("ij"))
        f.pos = "INJ";
    static const std::map<std::string, std::vector<std::string>, std::less<>> kNames = {
        {"sg", {"sg"}},
        {"pl", {"pl"}},
        {"nom", {"nom"}},
        {"gen", {"gen"}},
        {"dat", {"dat"}},
        {"acc", {"acc"}},
        {"ins", {"ins"}},
        {"prp", {"loc"}},
        {"loc", {"loc"}},
        {"m", {"msc"}},
        {"f", {"fem"}},
        {"nt", {"neu"}},
        {"mfn", {"msc", "fem", "neu"}},
        {"imp", {"imp"}},
        {"past", {"ind"}},
        {"pres", {"ind", "prs"}},
        {"fut", {"ind"}},
        {"comp", {"cmp"}},
        {"cmp", {"cmp"}},
        {"short", {"short"}},
    };
    for (const auto& t : r.tags)
        if (auto it = kNames.find(t); it != kNames.end())
            f.tags.insert(it->second.begin(), it->second.end());
    f.tags.insert("lemma=" + toLowerUtf8(r.lemma));
    return f;
}

// Cohort whose every reading satisfies pred (false for an unknown word).
template <class Pred> bool allReadings(const Cohort& c, Pred pred) {
    return !c.readings.empty() && std::all_of(c.readings.begin(), c.readings.end(), pred);
}

bool isPunctuation(const Cohort& c) {
    return allReadings(c, [](const Reading& r) {
        return r.has("cm") || r.has("sent") || r.has("lpar") || r.has("rpar") || r.has("guio") ||
               r.has("lquot") || r.has("rquot") || r.has("apos");
    });
}

bool isFiniteVerb(const Reading& r) {
    return (r.has("vblex") || r.has("vbser") || r.has("vbmod")) &&
           (r.has("past") || r.has("pres") || r.has("fut")) && !r.has("pp") && !r.has("pprs");
}

bool isShortPredicate(const Reading& r) {
    return r.has("short") && (r.has("adj") || r.has("pp"));
}

// The number a predicate asks of its subject: 1 singular neuter (or a present's third
// person singular), 2 plural, 0 unknown.
int predicateNumber(const Cohort& c, bool onlyPredicate = false) {
    // Only the cohort's verb readings count ("сели" is also the plural of "сель"); with
    // onlyPredicate, a word that may be something else ("равно") is none.
    if (onlyPredicate &&
        !allReadings(c, [](const Reading& r) { return isFiniteVerb(r) || isShortPredicate(r); }))
        return 0;
    Cohort verbs;
    for (const Reading& r : c.readings)
        if (isFiniteVerb(r) || isShortPredicate(r))
            verbs.readings.push_back(r);
    if (verbs.readings.empty())
        return 0;
    if (allReadings(verbs, [](const Reading& r) { return r.has("pl"); }))
        return 2;
    if (allReadings(verbs, [](const Reading& r) {
            return r.has("sg") &&
                   (r.has("nt") || (r.has("pres") && r.has("p3")) || (r.has("fut") && r.has("p3")));
        }))
        return 1;
    return 0;
}

// A modifier before a noun that shows the noun's number: 1 singular, 2 plural.
int modifierNumber(const Cohort& c) {
    const auto modifier = [](const Reading& r) {
        return r.has("adj") || r.has("det") || (r.has("prn") && r.has("pos")) || r.has("pp") || r.has("pprs");
    };
    if (!allReadings(c, modifier))
        return 0;
    if (allReadings(c, [](const Reading& r) { return r.has("pl"); }))
        return 2;
    if (allReadings(c, [](const Reading& r) { return r.has("sg"); }))
        return 1;
    return 0;
}

bool countsInSingular(const Cohort& c) {
    // "два слова", "обе стороны": the counted noun takes the singular's genitive.
    return allReadings(c, [](const Reading& r) {
        const std::string lemma = toLowerUtf8(r.lemma);
        return r.has("num") && (lemma == "два" || lemma == "три" || lemma == "четыре" || lemma == "оба" ||
                                lemma == "полтора");
    });
}

std::string lowerSurface(const Cohort& c) {
    return toLowerUtf8(c.surface);
}

// What the sentence's agreement says of the homograph's number: 1 singular, 2 plural.
int numberByAgreement(const std::vector<Cohort>& cohorts, std::size_t target, bool pronoun, bool feminine) {
    const std::size_t n = cohorts.size();
    if (pronoun && target + 1 < n) {
        // "всё ещё", "всё же", "всё равно": the adverbial "всё".
        static const std::set<std::string, std::less<>> kAdverbial = {
            "ещё", "еще", "же", "равно", "таки", "больше", "более", "меньше", "так"};
        if (kAdverbial.contains(lowerSurface(cohorts[target + 1])))
            return 1;
        // "все люди", "всё время": the word it stands before.
        const Cohort& next = cohorts[target + 1];
        if (allReadings(next, [](const Reading& r) { return (r.has("n") || r.has("adj")) && r.has("pl"); }))
            return 2;
        if (allReadings(next, [](const Reading& r) { return (r.has("n") || r.has("adj")) && r.has("sg"); }))
            return allReadings(next, [](const Reading& r) { return r.has("nt"); }) ? 1 : 0;
    }
    if (!pronoun && target > 0) {
        // "два сло́ва", but "обе ру́ки" and "три сестры́": a feminine noun's stress after
        // a numeral is not the singular's, nor always the plural's.
        if (countsInSingular(cohorts[target - 1]))
            return feminine ? 0 : 1;
        if (int m = modifierNumber(cohorts[target - 1]))
            return m;
    }
    // The predicate: the first verb after it within the clause, else the one just before.
    for (std::size_t k = target + 1; k < n && k <= target + 4; ++k) {
        if (isPunctuation(cohorts[k]))
            break;
        if (int p = predicateNumber(cohorts[k]))
            return p;
    }
    if (target > 0)
        if (int p = predicateNumber(cohorts[target - 1], true))
            return p;
    return 0;
}

} // namespace

int variantOfReading(const Reading& reading, const std::vector<StressedForm>& forms,
                     const std::vector<std::string>& variants) {
    const Features f = featuresOf(reading);
    if (f.pos.empty())
        return 0;
    std::size_t best = 0;
    std::set<int> found;
    bool any = false;
    for (const StressedForm& form : forms) {
        if (form.pos != f.pos)
            continue;
        if (!std::all_of(form.tags.begin(), form.tags.end(),
                         [&](const std::string& t) { return f.tags.contains(t); }))
            continue;
        // The form that names the most of the reading's features is the one meant
        // ("NN(pl)" over a bare "NN()").
        if (!any || form.tags.size() > best) {
            found.clear();
            best = form.tags.size();
        } else if (form.tags.size() < best) {
            continue;
        }
        any = true;
        for (std::size_t v = 0; v < variants.size(); ++v)
            if (stressOfVariant(variants[v]) == form.stress)
                found.insert(static_cast<int>(v) + 1);
    }
    return found.size() == 1 ? *found.begin() : 0;
}

namespace {

// The variants the readings call for; 0 stands for a reading no form matches.
std::set<int> variantsOf(const std::vector<Reading>& readings, const std::vector<StressedForm>& forms,
                         const std::vector<std::string>& variants) {
    std::set<int> out;
    for (const Reading& r : readings)
        out.insert(variantOfReading(r, forms, variants));
    return out;
}

// The one variant all the readings call for, else 0.
int unanimous(const std::vector<Reading>& readings, const std::vector<StressedForm>& forms,
              const std::vector<std::string>& variants) {
    const auto v = variantsOf(readings, forms, variants);
    return v.size() == 1 && *v.begin() != 0 ? *v.begin() : 0;
}

template <class Pred> std::vector<Reading> readingsWhere(const std::vector<Reading>& readings, Pred pred) {
    std::vector<Reading> out;
    std::copy_if(readings.begin(), readings.end(), std::back_inserter(out), pred);
    return out;
}

// The cases a preposition right before the word governs; empty when it is none.
std::vector<std::string_view> casesGovernedBy(const Cohort& c) {
    static const std::map<std::string, std::vector<std::string_view>, std::less<>> kGovern = {
        {"в", {"prp", "acc"}},
        {"во", {"prp", "acc"}},
        {"на", {"prp", "acc"}},
        {"о", {"prp", "acc"}},
        {"об", {"prp", "acc"}},
        {"обо", {"prp", "acc"}},
        {"при", {"prp"}},
        {"к", {"dat"}},
        {"ко", {"dat"}},
        {"по", {"dat", "prp", "acc"}},
        {"из", {"gen"}},
        {"от", {"gen"}},
        {"до", {"gen"}},
        {"у", {"gen"}},
        {"без", {"gen"}},
        {"для", {"gen"}},
        {"с", {"gen", "ins", "acc"}},
        {"со", {"gen", "ins", "acc"}},
        {"около", {"gen"}},
        {"после", {"gen"}},
        {"из-за", {"gen"}},
        {"из-под", {"gen"}},
        {"кроме", {"gen"}},
        {"среди", {"gen"}},
        {"вокруг", {"gen"}},
        {"мимо", {"gen"}},
        {"возле", {"gen"}},
        {"против", {"gen"}},
        {"вдоль", {"gen"}},
        {"подле", {"gen"}},
        {"под", {"ins", "acc"}},
        {"над", {"ins"}},
        {"за", {"ins", "acc"}},
        {"перед", {"ins"}},
        {"между", {"ins"}},
        {"через", {"acc"}},
        {"сквозь", {"acc"}},
        {"про", {"acc"}},
    };
    auto it = kGovern.find(lowerSurface(c));
    return it == kGovern.end() ? std::vector<std::string_view>{} : it->second;
}

bool isInfinitiveOnly(const Cohort& c) {
    return allReadings(c, [](const Reading& r) { return r.has("inf"); });
}

// The analyser's dictionary lacks forms («кругом» the adverb, «дорога́» the short
// adjective, «в часу́» the second locative, «повара́» the plural): each form of the list
// with a stress other than `chosen` must be one the readings rule out, i.e. of a part of
// speech and with features the analyser gave the word in other readings.
bool othersAccountedFor(const std::vector<Reading>& readings, const std::vector<StressedForm>& forms,
                        std::string_view chosen) {
    const StressPlace stress = stressOfVariant(chosen);
    std::map<std::string, std::set<std::string, std::less<>>> known; // part of speech -> features
    for (const Reading& r : readings) {
        Features f = featuresOf(r);
        known[f.pos].insert(f.tags.begin(), f.tags.end());
    }
    for (const StressedForm& form : forms) {
        if (form.stress == stress)
            continue;
        const auto it = known.find(form.pos);
        if (it == known.end())
            return false;
        for (const auto& t : form.tags)
            if (t.rfind("lemma=", 0) != 0 && !it->second.contains(t))
                return false;
    }
    return true;
}

} // namespace

Suggestion suggestionFor(const std::vector<Cohort>& cohorts, std::size_t target, const Cohort& analysed,
                         const std::vector<StressedForm>& forms, const std::vector<std::string>& variants) {
    Suggestion s;
    const std::vector<Reading>& all = analysed.readings;
    if (all.empty())
        return s;
    if (int v = unanimous(all, forms, variants)) {
        // Every form the analyser knows for the word has this stress; sure only when
        // the list has no other stress for a form the analyser does not know.
        s.variant = v;
        s.level = othersAccountedFor(all, forms, variants[static_cast<std::size_t>(v) - 1])
                      ? SuggestionLevel::Sure
                      : SuggestionLevel::Likely;
        return s;
    }
    if (target >= cohorts.size())
        return s;
    const auto likely = [&s](int v) {
        s.variant = v;
        s.level = SuggestionLevel::Likely;
        return s;
    };
    // A preposition before it, past numbers and modifiers: the cases it governs
    // ("в году́", "в этом году́", "к го́ду").
    std::size_t k = target;
    while (k > 0 && target - k < 3 && casesGovernedBy(cohorts[k - 1]).empty() &&
           (std::isdigit(static_cast<unsigned char>(cohorts[k - 1].surface.front())) ||
            allReadings(cohorts[k - 1], [](const Reading& r) {
                return r.has("num") || r.has("adj") || r.has("det") ||
                       (r.has("prn") && (r.has("pos") || r.has("dem")));
            })))
        --k;
    if (k > 0) {
        const auto cases = casesGovernedBy(cohorts[k - 1]);
        const auto governed = readingsWhere(all, [&](const Reading& r) {
            return std::any_of(cases.begin(), cases.end(), [&](std::string_view c) { return r.has(c); });
        });
        if (!governed.empty())
            if (int v = unanimous(governed, forms, variants))
                return likely(v);
    }
    // An infinitive after it, past adverbs: the verb ("начала́ петь", "начала́ понемногу
    // наполняться").
    std::size_t next = target + 1;
    while (next < cohorts.size() && next - target < 3 &&
           allReadings(cohorts[next], [](const Reading& r) { return r.has("adv"); }))
        ++next;
    if (next < cohorts.size() && isInfinitiveOnly(cohorts[next])) {
        const auto verbs = readingsWhere(all, [](const Reading& r) { return isFiniteVerb(r); });
        if (!verbs.empty())
            if (int v = unanimous(verbs, forms, variants))
                return likely(v);
    }
    // Readings that differ in number and stress: the agreement around the word decides.
    const auto& left = cohorts[target].readings;
    const auto singular = readingsWhere(left, [](const Reading& r) { return r.has("sg"); });
    const auto plural = readingsWhere(left, [](const Reading& r) { return r.has("pl"); });
    const int vs = unanimous(singular, forms, variants), vp = unanimous(plural, forms, variants);
    const bool pronoun = std::any_of(left.begin(), left.end(),
                                     [](const Reading& r) { return toLowerUtf8(r.lemma) == "весь"; });
    const bool noun = std::all_of(left.begin(), left.end(), [](const Reading& r) { return r.has("n"); });
    if (vs && vp && vs != vp && (pronoun || noun) &&
        singular.size() + plural.size() >= left.size() - (pronoun ? 1 : 0)) {
        const bool feminine =
            std::all_of(left.begin(), left.end(), [](const Reading& r) { return r.has("f"); });
        if (const int number = numberByAgreement(cohorts, target, pronoun, feminine))
            return likely(number == 1 ? vs : vp);
    }
    // What the grammar left.
    if (int v = unanimous(left, forms, variants))
        return likely(v);
    return s;
}

namespace {

bool isLetter(char32_t c) {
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
    const std::size_t first = w >= K ? w - K : 0;
    const std::size_t last = std::min(wordBytes.size() - 1, w + K);
    std::size_t from = wordBytes[first];
    std::size_t to = last + 1 < wordBytes.size() ? wordBytes[last + 1] : line.size();
    const std::size_t at = wordBytes[w];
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
    win.ordinal = occurrencesBefore(win.text, key, at - from);
    return win;
}

// The cohort of the ordinal-th token equal to key; cohorts.size() when none.
std::size_t targetCohort(const std::vector<Cohort>& cohorts, std::string_view key, std::size_t ordinal) {
    std::size_t seen = 0;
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
        if (wordForms.empty() || items.size() < 2)
            continue;
        const RecordPlace& p = *run.places[i];
        std::string_view line = lines[p.line].text;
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
        auto [it, fresh] = pieceOf.emplace(win.text, pieces.size());
        if (fresh)
            pieces.push_back(std::move(win.text));
        items.erase(items.begin());
        jobs.push_back({i, it->second, win.ordinal, key, std::move(items), &wordForms});
    }
    if (jobs.empty())
        return run;

    progress.status("Подсказки: морфологический разбор...");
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
        const std::size_t t0 = targetCohort(before, job.key, job.ordinal);
        if (t0 < before.size())
            run.suggestions[job.record] = suggestionFor(cohorts, t, before[t0], *job.forms, job.variants);
        progress.step();
    }
    return run;
}

} // namespace akc
