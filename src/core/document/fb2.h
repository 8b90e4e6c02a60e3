#pragma once
// FictionBook 2 to plain text: the header from the parsed XML tree, the body rewritten
// line by line with literal substitutions and regular-expression passes.
#include "core/document/book_info.h"
#include "core/document/fb2_chapters.h"
#include "core/text/lines.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace akc {

// The message for a book that is not well-formed XML.
inline constexpr std::string_view kNotFb2Message = "Ошибка: файл не является fb2-файлом.";

// What one conversion gives: the text and, from the same pass, what an audiobook needs.
struct Fb2Book {
    Lines workLines; // WorkLines
    // Authors and title from title-info, the cover coverpage points to (none when its
    // binary is missing or not base64), and the chapters (see Fb2ChapterTracker),
    // their lines not yet known: collapseFb2BlankLines places them at chapterStarts.
    // The title may be empty and the chapters may be none: bookInfoFor completes them.
    BookInfo info;
    std::vector<WorkLinePlace> chapterStarts; // one for each chapter
};

// WorkLines of the book: nine header lines (only when it has an annotation), then the
// body text. Lines may hold CR LF; collapseFb2BlankLines splits them.
// Throws UserError(kNotFb2Message) when the bytes are not well-formed XML.
Fb2Book readFb2Book(std::string_view bytes);
// Only the text.
Lines OpenFb2Bytes(std::string_view bytes);
// The same on a file; read errors throw UserError.
Lines OpenFb2(const std::string& fileName);

// Header helpers over element nodes (names compared as local names, without a prefix).
// First, middle and last names in document order, separated by single spaces.
std::string AddAuthors(const pugi::xml_node& node);
// The text of every child node, separated by single spaces.
std::string AddBookTitle(const pugi::xml_node& node);
// Appends the annotation's text to BookAnnotation; "p" and "empty-line" start a new
// line indented by four spaces.
void ReadAnnotation(const pugi::xml_node& node, std::string& BookAnnotation);

} // namespace akc
