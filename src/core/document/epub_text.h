#pragma once
// One content document of an EPUB book to lines, by the layout rules of the FB2
// conversion: paragraphs indented, headings with their blank lines, verse kept line by
// line, footnotes taken out to the notes, the places of the anchors the navigation
// points to noted.
#include "core/text/lines.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace akc::epub {

// Where a place in the text is: in the book's lines or among the notes taken out of it.
struct Place {
    bool inNotes = false;
    std::size_t line = 0;
};

struct Heading {
    std::string title;
    Place place;
};

// One content document's body to lines. Footnote asides of an ordinary document go to
// the notes (where FB2 keeps its notes: after the book); everything else where it stands.
class ContentWriter {
public:
    // wanted: the "part#anchor" places to note in places; headings: every heading met.
    ContentWriter(Lines& lines, Lines& notes, const std::unordered_set<std::string>& wanted,
                  std::unordered_map<std::string, Place>& places, std::vector<Heading>& headings);
    ~ContentWriter();

    // keepNotes: a notes document, whose footnotes stay where they are.
    void write(const pugi::xml_node& body, const std::string& path, bool keepNotes);

private:
    class Walker;
    std::unique_ptr<Walker> m_walker;
};

} // namespace akc::epub
