#pragma once
// The chapters and metadata of the open document, made in one place for the contents
// command's headings, the recorder and the encoders.
#include "core/document/book_info.h"
#include "core/text/lines.h"

#include <string>
#include <vector>

namespace akc {

// A book's (FB2, EPUB) from what its conversion recorded (OpenedDocument::book); any other
// document's from the headings the contents command finds, with the title taken from
// the file name and no authors or cover. The title is never empty when the file name
// is not; the first chapter starts at line 0 (what comes before the first heading
// belongs to it), and a book with lines but no heading is one chapter named by its
// title. Chapters past the end of lines (an edited document) are dropped.
// Chapters are as listenerChapters gives them.
BookInfo bookInfoFor(const std::string& fileName, const Lines& lines, const BookInfo* fb2Book = nullptr);

// A text book's chapters: the contents command's headings, each at its depth (a volume
// "Том …" or "Книга" 0, "Часть" 1, "Глава" or a number 2, "* * *" 3, a preface or an
// epilogue 0), and "Том …" standing alone between blank lines; but a heading inside a
// poem (a short line with short lines running on around it) and the number of a stanza
// (a number alone before a poem's lines) are not chapters.
std::vector<Chapter> textBookHeadings(const Lines& lines);

// The chapters as a listener needs them: each title carries its parents' ("Том 1. Часть
// вторая. II"), and a heading with no text of its own before its first child (a part's
// heading right before its first chapter) is not a chapter: that child starts at it.
std::vector<Chapter> listenerChapters(const Lines& lines, const std::vector<Chapter>& chapters);

} // namespace akc
