#pragma once
// EPUB 2 and EPUB 3 to plain text: the ZIP container read in memory (nothing is ever
// extracted to disk), the package document's spine in reading order, each content
// document converted by the layout rules of the FB2 conversion, the chapters from the
// book's navigation and the title, authors and cover from its metadata.
#include "core/document/book_info.h"
#include "core/document/epub_limits.h"
#include "core/document/fb2_chapters.h"
#include "core/text/lines.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace akc {

// The title of the chapter that holds footnotes taken out of the text.
inline constexpr std::string_view kEpubNotesTitle = "Примечания";

struct EpubBook {
    Lines workLines; // one line each; runs of blank lines not yet collapsed
    // Title, authors and cover from the package; the chapters from the navigation
    // (else the headings), their lines not yet known: collapseFb2BlankLines places
    // them at chapterStarts.
    BookInfo info;
    std::vector<WorkLinePlace> chapterStarts; // one for each chapter, in order
};

// bookName names the book in messages. Throws UserError with a Russian message naming
// the book and the part at fault: not an EPUB, a damaged container, package or content
// document, a part over the bounds above, a protected (encrypted) book.
EpubBook readEpubBook(std::string_view bytes, const std::string& bookName);

} // namespace akc
