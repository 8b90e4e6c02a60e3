#pragma once
// The chapters of an FB2 book, noted while its body is converted line by line (the
// body is never parsed a second time): each titled section of the main body gives
// one, and each further body (notes, comments) gives one for the whole of it.
#include "core/document/book_info.h"
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

// The titles of a further body without one of its own: the comments, and the notes
// or any other.
inline constexpr std::string_view kFb2NotesTitle = "Примечания";
inline constexpr std::string_view kFb2CommentsTitle = "Комментарии";

// A place in the work lines: one of the lines (between line breaks) a work line holds.
struct WorkLinePlace {
    std::size_t line = 0;  // the work line
    std::size_t piece = 0; // the line within it
};

class Fb2ChapterTracker {
public:
    // Each body line, once its block tags are replaced and before its other tags go:
    // the work line textLine will hold its text, pieces counted from its line breaks;
    // a line that gives no text (only empty lines, or none) names with textLine the
    // work line after them.
    void readLine(std::string_view line, std::size_t textLine, bool holdsText);
    // The chapters, and for each where its title's text (a further body: its text)
    // begins: the first line with text at or after that place.
    std::vector<Chapter> take(std::vector<WorkLinePlace>& starts);

private:
    enum class Tag : char { Other, Body, Section, Verse, Title };
    enum class Open : char { MainBody, OtherBody, Section, Verse };
    enum class TitleRole : char { None, Section, Body };

    static Tag tagNamed(std::string_view name);
    // The place of a byte of the current line (places are asked for in order), and
    // the place of what follows it (the next line when text stands before it).
    WorkLinePlace placeAt(std::size_t bytePos);
    WorkLinePlace placeAfter(std::size_t bytePos);
    void open(Tag tag, std::string_view attributes, std::size_t lt, std::size_t afterTag);
    void close(Tag tag, std::size_t lt);

    std::string_view m_line; // the current line
    std::size_t m_textLine = 0;
    bool m_holdsText = false;
    std::size_t m_counted = 0; // bytes of the line whose line breaks are counted
    std::size_t m_piece = 0;   // line breaks among them
    std::size_t m_pieceStart = 0;

    std::vector<Open> m_open; // the enclosing bodies, sections, poems and stanzas
    std::vector<Chapter> m_chapters;
    std::vector<WorkLinePlace> m_starts;
    TitleRole m_title = TitleRole::None; // a title being read, and what it names
    std::string m_titleText;             // its text as converted so far, tags and all
    std::size_t m_titleFrom = 0;         // where it goes on in the current line
    WorkLinePlace m_titleStart;
    std::size_t m_bodyChapter = 0; // the chapter of the further body being read
};

// Text outside the tags, before any embedded picture.
bool holdsTextOutsideTags(std::string_view line);

// A title as a player shows it, from its text as the conversion has it (block tags
// replaced, other tags still in): each paragraph's text (markup gone, entities
// decoded, note marks "[n]" dropped, white space squeezed) joined with ". " (after
// a paragraph ending in punctuation, a space only).
std::string fb2TitleText(std::string_view converted);

} // namespace akc
