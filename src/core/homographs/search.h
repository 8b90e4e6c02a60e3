#pragma once
// The homograph search: distinct words of the text, the dictionary entries present
// among them, one record per occurrence with its phrase, and the counts.
#include "core/homographs/found_table.h"
#include "core/text/delimiters.h"
#include "core/text/lines.h"
#include "core/text/words.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class HomographDictionary;
class Progress;

// The phrase for word w (1-based) of a line with wc words, N words of context.
// lowerLine is the line lower-cased; positions are taken on the Windows-1251 form.
std::string cutPhrase(std::string_view lowerLine, std::string_view line, std::size_t w, std::size_t wc,
                      int N);

// The three search commands.
enum class SearchMode {
    All,     // "Поиск всех омографов": letter case ignored
    TwoPass, // "Поиск необработанных омографов (в 2 прохода)": ignored, then DeleteHomographs
    OnePass, // "Поиск необработанных омографов (в 1 проход)": case-sensitive
};
bool searchModeIgnoresCase(SearchMode m);

struct SearchResult {
    std::vector<std::string> FoundEntries; // entry lines present in the text, dictionary order
    bool cancelled = false;
};

// Fills the table from the text: one record per occurrence, grouped by dictionary
// entry in dictionary order, in text order inside a group. Reports the status line
// "Омографов в словаре: ..." and steps the progress once per found entry; when
// cancelled, the records found so far stay.
SearchResult SearchHomographs(const HomographDictionary& dict, std::string_view DocumentText, bool IgnoreCase,
                              int N, FoundTable& table, Progress& progress);

// Every record gets the size of its group (a run of equal omograph); returns
// MaxFrequency, or -1 when the table is empty (MaxFrequency then stays as it was).
std::int32_t CalcRange(FoundTable& table);

// A whole search command: SearchHomographs, DeleteHomographs for the two-pass one,
// then the steps after the search (counts, search-box items).
struct SearchCommandResult {
    std::string statusText; // "Необработанных омографов в тексте: N. Время обработки: ...",
                            // after a Stop led by "Поиск прерван. "
    std::vector<std::string> searchBoxItems; // variantComboBox
    std::int32_t MaxFrequency = 0;           // only meaningful when maxFrequencyChanged
    bool maxFrequencyChanged = false;
    bool cancelled = false;
};
SearchCommandResult runHomographSearch(const HomographDictionary& dict, std::string_view DocumentText,
                                       SearchMode mode, int ContextWords, FoundTable& table,
                                       Progress& progress);

} // namespace akc
