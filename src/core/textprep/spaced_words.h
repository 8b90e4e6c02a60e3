#pragma once
// Words set in letter-spaced type ("р а з р я д к а"): the rows of single letters of
// each line and their closing up.
#include "core/textprep/edits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

inline constexpr std::string_view kSpacedWordsCaption = "Слова в разрядку";
inline constexpr std::string_view kSpacedWordsYesCaption = "Сжать";
inline constexpr std::string_view kNoSpacedWordsMessage = "Cлова в разрядку не найдены."; // Latin C

// One row as the dialog lists it: a blank, then the line from the row's first letter
// up to the word that ends it (or the line's end).
struct SpacedRow {
    std::string text;
    std::size_t bytePos = 0; // of the first letter, in the text the finder was given
    std::size_t charPos = 0; // code points from 0, CR LF = 2
    std::size_t line = 0;    // from 0
};

// The rows of one line, before the filter (for tests and the finder).
std::vector<SpacedRow> spacedRowsOfLine(std::string_view line);

// SearchBadWordsMenuItemClick, finding: three or more one-character words in a row
// (words split at WordDelimitersKeepHyphen, a lone "-" skipped inside a row), in
// document order, without the rows that hold "*", "—" or "-".
std::vector<SpacedRow> FindSpacedRows(std::string_view text);

// The letters of a row and the blanks between them (the row text without its ends of
// bytes up to 0x20), and what they close up to (every 0x20 removed).
TextEdit spacedRowEdit(const SpacedRow& row);

// Closing up the ticked rows, each at its own place (ticked has one flag per row).
// With confirm, each is asked about on the prompt bar.
EditRun CloseUpSpacedRows(std::string_view text, const std::vector<SpacedRow>& rows,
                          const std::vector<bool>& ticked, const ConfirmEdit& confirm = {});

} // namespace akc
