#pragma once
// The split of a book at its table of contents: the lines that look like headings
// (ContentsDialog lists them with a check mark each) and the part files written at
// the ticked ones. The document itself is not changed.
#include "core/document/book_info.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class Progress;

inline constexpr std::string_view kContentsCaption = "Оглавление";
inline constexpr std::string_view kContentsSelectAllCaption = "Отметить все";
inline constexpr std::string_view kContentsPauseCaption = "Вставить паузу";
inline constexpr std::string_view kContentsSaveDialogTitle = "Сохранить файлы";
inline constexpr std::string_view kContentsSaveFilter = "Файлы TXT (UTF8)|*.txt|Все файлы|*.*";
inline constexpr std::string_view kContentsDoneMessage = "Разбивка файла по оглавлению завершена.";
// PauseSpinEdit: 500 to 1200 in steps of 100.
inline constexpr int kContentsPauseMin = 500;
inline constexpr int kContentsPauseMax = 1200;
inline constexpr int kContentsPauseStep = 100;

// RomanChar: I V X L C D M and the Cyrillic Х С М І that look like them.
bool RomanChar(char32_t c);
// CheckRomanNumber: upper-cased and trimmed, at most 9 characters, each a Roman
// letter (their order is not checked).
bool CheckRomanNumber(std::string_view word);

// The heading test of one document line. A heading gives its phrase (the line's
// text up to the first ! , . : ; ?), which the check list shows; any other line
// gives false and leaves phrase alone.
bool isHeadingLine(std::string_view line, std::string& phrase);

// Every heading line with its phrase, in order: what the table of contents lists after
// the first line, and the chapters of a text book.
std::vector<Chapter> contentsHeadings(const Lines& lines);

// Entry k of ContentsCheckListBox with its line (lines from 0).
struct ContentsEntry {
    std::string text;
    std::size_t line = 0;
    bool checked = true;
};

// The table of contents: the first line as it stands (when there is one), then every
// heading line, all checked. An empty document gives no entries.
std::vector<ContentsEntry> BuildContents(const Lines& lines);
// The same over a whole text (lines split at CR LF, CR or LF), without a copy of its lines.
std::vector<ContentsEntry> BuildContents(std::string_view text);

struct ContentsSplitResult {
    std::vector<std::string> written; // the part files, in order
    bool cancelled = false;           // stopped between parts; the parts written stay
    std::string error;                // a part that could not be written: its message
};

// Writes the parts at the checked entries: fileName without its extension + "_NNN.txt",
// each starting with the byte-order mark; with pauseMs > 0 a part whose first line
// holds no "<" gets the pause line after it. The first entry only marks the start of
// the text. A file that can't be written ends the run with its message (naming it) in
// error; the parts written before stay and no file is left half-written.
ContentsSplitResult WriteContentsParts(const Lines& lines, const std::vector<ContentsEntry>& entries,
                                       const std::string& fileName, int pauseMs, Progress& progress);

} // namespace akc
