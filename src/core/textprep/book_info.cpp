/*
 * Takes the chapters and metadata from fb2Book or the text's headings, then fits them to the lines
 * present.
 */
#include "core/textprep/book_info.h"

#include "core/text/fileio.h"
#include "core/textprep/contents.h"

namespace akc {

BookInfo bookInfoFor(const std::string& fileName, const Lines& lines, const BookInfo* fb2Book) {
    BookInfo info;
    if (fb2Book)
        info = *fb2Book;
    else
        info.chapters = contentsHeadings(lines);
    if (info.metadata.title.empty())
        info.metadata.title = changeFileExt(extractFileName(fileName), "");
    std::erase_if(info.chapters, [&](const Chapter& c) { return c.line >= lines.size(); });
    if (!info.chapters.empty())
        info.chapters.front().line = 0;
    else if (!lines.empty())
        info.chapters.push_back({info.metadata.title, 0});
    return info;
}

} // namespace akc
