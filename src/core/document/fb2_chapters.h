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

class Fb2ChapterTracker {
public:
    // Each body line, before it is converted.
    void beforeLine(std::string_view xmlLine);
    // The work lines that line's conversion appended: workLines[firstAdded...].
    void afterLine(const Lines& workLines, std::size_t firstAdded) {
        if (m_bodyStartPending || m_title != TitleRole::None || m_closing != Tag::Other)
            readAdded(workLines, firstAdded); // most lines are text: nothing to note
    }
    // The chapters, each line the index of the work line where its title's text
    // (for a further body, its first text) begins.
    std::vector<Chapter> take();

private:
    enum class Tag : char { Other, Body, Section, Verse, Title };
    enum class Open : char { MainBody, OtherBody, Section, Verse };
    enum class TitleRole : char { None, Section, Body };
    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

    static Tag tagNamed(std::string_view name);
    void readTag(std::string_view line, std::size_t lt, bool mayOpen);
    void readAdded(const Lines& workLines, std::size_t firstAdded);
    void open(Tag tag, std::string_view attributes);
    void close(Tag tag);

    std::vector<Open> m_open;   // the enclosing bodies, sections, poems and stanzas
    Tag m_closing = Tag::Other; // the current line's closing tag, applied after it
    std::vector<Chapter> m_chapters;
    TitleRole m_title = TitleRole::None; // a title being read, and what it names
    std::vector<std::string> m_titleParts;
    std::size_t m_titleLine = kNoLine;
    std::size_t m_bodyChapter = 0; // the chapter of the further body being read
    bool m_bodyStartPending = false;
};

// A title as a player shows it: its paragraphs' text (markup gone, entities decoded,
// note marks "[n]" dropped, white space squeezed) joined with ". " (a paragraph
// ending in punctuation gets a space only).
std::string joinFb2TitleParts(const std::vector<std::string>& parts);

} // namespace akc
