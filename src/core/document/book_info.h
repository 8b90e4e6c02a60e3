#pragma once
// What an audiobook needs to know of the open book: where its chapters start and
// who wrote it. Made once from the document (FB2 sections or the headings of a
// text) and shared by the contents command, the recorder and the encoders.
#include <cstddef>
#include <string>
#include <vector>

namespace akc {

struct Chapter {
    std::string title;    // the heading as a player should show it (UTF-8)
    std::size_t line = 0; // index of the document line the chapter starts on
    int depth = 0;        // nesting: 0 for a top section (a volume), 1 inside it (a part), ...
};

struct CoverImage {
    std::string mimeType; // "image/jpeg" or "image/png"
    std::string bytes;    // the decoded image; empty when the book has no usable cover
};

struct BookMetadata {
    std::vector<std::string> authors; // "Имя Фамилия", in the book's order
    std::string title;
    CoverImage cover;
};

struct BookInfo {
    BookMetadata metadata;
    std::vector<Chapter> chapters; // in document order; never empty for a non-empty book
};

} // namespace akc
