#pragma once
// Writing a chosen variant into the document: each record's variant goes over the
// one word the record was found for, at its place, in a single pass over the text.
#include "core/homographs/pattern.h"
#include "core/homographs/suggestion.h"
#include "core/text/text_change.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class FoundTable;
class HomographDictionary;
class Progress;

// ReplaceRadioGroup items.
enum class ReplaceMode { UnderCursor = 0, Smart = 1, Selected = 2, All = 3 };

// The variant in the letter case of the word it replaces (original): a capital first
// letter makes the variant's first letter a capital, a word of capitals (two letters
// or more) puts the whole variant in capitals; otherwise the variant as it is written.
std::string matchLetterCase(std::string_view original, std::string_view variant);

// What a replacement did. The text itself is not changed: edits says what to write
// (in text order, positions in the text the command was given, never overlapping),
// and the table's records already say what was written and where every word stands
// once the edits are made.
struct ReplaceCommandResult {
    bool goToNextHomograph = false; // "Автоматический переход при замене" applies
    bool cancelled = false;         // nothing was changed, neither text nor table
    // A bulk mode was asked for while the one-homograph filter was off: only the
    // current record was replaced.
    bool bulkModeWithoutFilter = false;
    std::vector<TextChange> edits;
    std::size_t records = 0;                  // records the mode took
    std::size_t written = 0;                  // words that got their variant
    std::size_t alreadyStressed = 0;          // words that carry a stress mark already: kept
    std::vector<std::string> phrasesNotFound; // records whose word is gone from the text
};

// Runs one mode over the records (the current record for mode 0, else the shown
// records, which needs the one-homograph filter) with the selected item of the
// variant list (-1: none, nothing replaced). Returns the planned edits; the table is
// updated as if they were made. When cancelled, the table is left as it was.
ReplaceCommandResult ReplaceSelect(std::string_view DocumentText, FoundTable& table,
                                   const std::vector<std::string>& variantList, ReplaceMode mode,
                                   int selected, Progress& progress);

// The replace command (F3): compiles PatternPrefix + omograph + PatternSuffix (throws
// UserError with the expression's error, nothing replaced), then mode 0 plus a move to
// the next record when the one-homograph filter is off or the mode is 0, else the mode
// over the shown records with the cursor kept.
ReplaceCommandResult ReplaceCommand(std::string_view DocumentText, FoundTable& table,
                                    const PatternParts& pattern, const std::vector<std::string>& variantList,
                                    ReplaceMode mode, int selected, bool autoNext, Progress& progress);

// The records whose suggested variants a confirmation writes: those of one homograph
// (or of all), suggested at minLevel or above, that the user has not replaced yet.
struct SuggestedRecords {
    std::string omograph; // empty: every homograph
    SuggestionLevel minLevel = SuggestionLevel::Sure;
    std::size_t except = SIZE_MAX; // a record (index in allRecords()) left to the user
};

// Writes the suggested variants of those records, as a replacement does (the edits
// planned, the table updated, the cursor kept); words the text already stresses stay.
ReplaceCommandResult ReplaceSuggested(std::string_view DocumentText, FoundTable& table,
                                      const HomographDictionary& dict, const SuggestedRecords& which,
                                      Progress& progress);

// The status line after a replacement: what was written, what was kept, and how many
// records were not found in the text any more.
std::string replaceStatus(const ReplaceCommandResult& result);

} // namespace akc
