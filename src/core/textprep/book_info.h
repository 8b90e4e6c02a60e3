#pragma once
// The chapters and metadata of the open document, made in one place for the contents
// command's headings, the recorder and the encoders.
#include "core/document/book_info.h"
#include "core/text/lines.h"

#include <string>

namespace akc {

// A book's (FB2, EPUB) from what its conversion recorded (OpenedDocument::book); any other
// document's from the headings the contents command finds, with the title taken from
// the file name and no authors or cover. The title is never empty when the file name
// is not; the first chapter starts at line 0 (what comes before the first heading
// belongs to it), and a book with lines but no heading is one chapter named by its
// title. Chapters past the end of lines (an edited document) are dropped.
BookInfo bookInfoFor(const std::string& fileName, const Lines& lines, const BookInfo* fb2Book = nullptr);

} // namespace akc
