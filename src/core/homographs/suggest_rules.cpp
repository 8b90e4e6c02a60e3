// The grammar behind a suggestion: which stressed form an analysis names, and the rules
// of agreement and government that pick one reading of a homograph in its sentence.
#include "core/homographs/suggest.h"

#include "core/homographs/stressed_forms.h"
#include "core/text/encoding.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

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

} // namespace akc
