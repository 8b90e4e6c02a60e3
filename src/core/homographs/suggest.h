#pragma once
// Suggested variants: for each found record, the variant the homograph's sentence points
// to and how sure that is. Apertium's Russian analyser tells the word's form in its
// sentence (part of speech, number, case…); the tagged stressed-form list turns the form
// into a stress, and the stress names one of the dictionary's variants. Where the
// analyser leaves forms of different stress, a few agreement rules of our own may
// choose (a lower level); otherwise there is no suggestion. A suggestion never changes
// the text by itself.
#include "core/homographs/apertium.h"
#include "core/homographs/found_table.h"
#include "core/homographs/stressed_forms.h"
#include "core/homographs/suggestion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class HomographDictionary;
class Progress;

// Where a record's word is in DocumentText.
struct RecordPlace {
    std::size_t bytePos = 0;
    std::size_t charPos = 0; // 0-based, in code points, CR LF counting 2
    std::size_t line = 0;    // 0-based line of the text
    bool operator==(const RecordPlace&) const = default;
};

// The occurrence each record of a search stands for, as the search met them (the
// records of a homograph in text order, their phrases cut with N words of context);
// a record whose phrase matches no occurrence gets none.
std::vector<std::optional<RecordPlace>>
locateRecords(std::string_view DocumentText, const std::vector<FoundRecord>& records, bool IgnoreCase, int N);

// The list shipped with the program and our own lines for what it lacks, from the
// program's data folder; empty when neither file is there.
StressedForms loadStressedForms(const std::string& dataFolder);

struct SuggestionRun {
    std::vector<Suggestion> suggestions;            // parallel to the records
    std::vector<std::optional<RecordPlace>> places; // parallel to the records
    // "Подсказки недоступны: ..." when the analyser is missing or failed: every
    // suggestion is then "нет подсказки".
    std::string unavailable;
    bool cancelled = false;
};

// Words of context each side of the homograph given to the analyser, inside its
// sentence: four suggest as well as six on the annotated set, for less of the grammar.
constexpr int kSuggestionContextWords = 4;

// Suggestions for every record. Steps the progress once per record analysed.
SuggestionRun suggestVariants(const HomographDictionary& dict, const StressedForms& forms,
                              std::string_view DocumentText, const std::vector<FoundRecord>& records,
                              bool IgnoreCase, int N, const ApertiumAnalyser& analyser, Progress& progress);

// The variant a reading of the word calls for: 1-based among variants (the dictionary's
// stressed variants, without the homograph itself), 0 when the list has no form for it
// or its forms disagree.
int variantOfReading(const Reading& reading, const std::vector<StressedForm>& forms,
                     const std::vector<std::string>& variants);

// The suggestion for a word: "уверенно" when every reading the analyser gives it
// (`analysed`) has one stress; else, in its sentence as the grammar left it
// (cohorts[target]), "вероятно" when the case a preposition before it governs, an
// infinitive after it, the agreement of its number, or the grammar's own choice leaves
// one stress; else none.
Suggestion suggestionFor(const std::vector<Cohort>& cohorts, std::size_t target, const Cohort& analysed,
                         const std::vector<StressedForm>& forms, const std::vector<std::string>& variants);

} // namespace akc
