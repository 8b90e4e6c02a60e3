#pragma once
// The pure rules of an audiobook recording: which lines make which part when the book is
// cut at its chapters, and what the parts are called on a phone's or a card's file system.
#include "core/document/book_info.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc::speech {

// A file name is at most this many bytes, extension included.
inline constexpr std::size_t kMaxPartNameBytes = 100;

// "NNN Заголовок.ext" (NNN: number, three digits at least; " (piece)" before the extension
// for the second and later pieces of a chapter), safe on FAT/exFAT cards: no / \ : * ? " <
// > |, no control characters, no stress marks, no trailing dot or space, at most
// kMaxPartNameBytes bytes. Distinct numbers give distinct names.
std::string chapterPartName(int number, std::string_view title, int piece, std::string_view extension);

// A chapter with less text than this is joined to the next: about 20 s of speech, at
// the rate the part limit assumes (1048 characters a minute).
inline constexpr std::size_t kShortChapterChars = 20 * 1048 / 60;

struct ChapterPart {
    std::string title; // the chapter's heading; joined headings for merged chapters
    int piece = 1;     // 2, 3, ... for the later pieces of a long chapter
    Lines lines;
};

// The recording lines cut at the chapters (each starting at its line; lines before the
// first chapter belong to it). A chapter shorter than shortChars is joined to the next,
// a chapter longer than limitChars is cut as the parts by minutes are (at line and
// sentence ends). Without chapters the whole text is one chapter titled bookTitle.
std::vector<ChapterPart> chapterParts(const Lines& lines, const std::vector<Chapter>& chapters,
                                      const std::string& bookTitle, std::size_t limitChars,
                                      std::size_t shortChars = kShortChapterChars);

} // namespace akc::speech
