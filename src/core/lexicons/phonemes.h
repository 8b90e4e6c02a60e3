#pragma once
// Phoneme substitution: every word of a text that has an entry in the PLS index is
// replaced by "<phoneme_ph="value"/>" (blanks of the value held as "_"), over up to
// five passes, and ellipses become pauses.
#include "core/text/lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace akc {

class PLSIndex;
class Progress;

// P: the pause of 300 ms that stands for an ellipsis.
inline constexpr std::string_view kEllipsisPause = "<silence msec=\"300\"/>";

// "<phoneme_ph=" + quote + value with every blank as "_" + quote + "/>".
std::string phonemeMarkup(std::string_view value);

// " ..." -> " " + P, then "..." -> ". " + P, then " ." -> " ", every occurrence.
void applyEllipsisRules(std::string& line);

struct PLSSearchResult {
    Lines TextLines;                     // the substituted text
    std::vector<std::string> FoundWords; // UTF-8 words found in the last pass, in byte order
    int passesRun = 0;
    bool cancelled = false; // stopped through the progress; TextLines is then incomplete
};

// SearchPLSWords: the lines of Text, up to Passes passes (the first splits words at
// WordDelimitersKeepHyphen, the others at WordDelimiters; a later pass that finds no
// word ends the loop), then the ellipsis rules. Within a pass each found word, in byte
// order, is replaced in each line that holds it, scanning the words the line had
// when its scan began. With ShowProgress the status line and the progress range show
// the number of found words; events are let run either way.
PLSSearchResult SearchPLSWords(std::string_view Text, int Passes, bool ShowProgress, const PLSIndex& index,
                               Progress& progress);

// ReplaceCurrentFile: the substitution of the open document's text (5 passes, with
// progress), cut into PreparedLines as the view-and-save window holds them. The text
// passed in is not touched.
struct ReplaceCurrentFileResult {
    Lines PreparedLines;
    bool cancelled = false;
};
ReplaceCurrentFileResult ReplaceCurrentFile(std::string_view memoText, const PLSIndex& index,
                                            Progress& progress);

} // namespace akc
