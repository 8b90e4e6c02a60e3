/*
 * Finds chapters by scanning body lines for structure tags, with a stack of open elements in place
 * of a tree. readLine passes each tag to open or close; the stack and a half-read title carry over
 * from line to line, so lines must come in document order. Chapters and their starting places go
 * into two vectors that grow together, one place for each chapter, until take hands both over.
 * fb2TitleText turns the raw text gathered between a title's tags into the title shown.
 */
#include "core/document/fb2_chapters.h"

#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace akc {

namespace {

// A colon is no name character, so a prefixed name is cut at its prefix and matches no known tag.
// The hyphen is needed for "empty-line", which fb2TitleText looks for.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The structure tags' names have 4 to 7 letters and start with b, p, s or t: most
// tags (p, emphasis, a, ...) fail this at once. Like the rest of the body pass, it
// knows the tags without a namespace prefix.
bool mayBeStructureTag(std::string_view line, std::size_t lt) {
    const std::size_t name = lt + 1 + (lt + 1 < line.size() && line[lt + 1] == '/');
    // This bound covers the read of the fourth letter below, and also lets readLine look at the
    // byte after '<' without a check of its own.
    if (name + 4 > line.size())
        return false;
    const char c = line[name];
    // Passing means only "maybe": "<p>text" gets through because the fourth byte is a letter of
    // the text, and tagNamed then turns it down.
    return (c == 'b' || c == 'p' || c == 's' || c == 't') && isNameChar(line[name + 3]);
}

// The body text keeps entities as written; a title for a player has them decoded.
std::string decodeEntities(std::string_view s) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    // Each search starts after what was last consumed, so output is never decoded again:
    // "&amp;lt;" gives "&lt;", not "<".
    for (std::size_t amp = s.find('&'); amp != std::string_view::npos; amp = s.find('&', i)) {
        out.append(s.substr(i, amp - i));
        i = amp + 1;
        const std::string_view rest = s.substr(i);
        bool decoded = false;
        for (const auto& [name, c] : kNamed)
            if (rest.starts_with(name)) {
                out += c;
                i += name.size();
                decoded = true;
                break;
            }
        // Ten bytes are enough for the largest code point in either form, "#1114111;" or
        // "#x10FFFF;", and keep a stray '&' from pairing with a distant semicolon.
        const std::size_t semi = rest.substr(0, 10).find(';');
        if (!decoded && rest.starts_with('#') && semi != std::string_view::npos) {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            const char* first = rest.data() + 1 + hex;
            std::uint32_t cp = 0;
            auto [end, ec] = std::from_chars(first, rest.data() + semi, cp, hex ? 16 : 10);
            // The digits must run right up to the semicolon, and surrogates and values above
            // 0x10FFFF are refused because they have no valid UTF-8 form. "#x41;" passes with 0x41
            // and gives "A"; "#12a;" stops at the "a" and stays as written.
            if (ec == std::errc() && end == rest.data() + semi && end != first && cp <= 0x10FFFF &&
                (cp < 0xD800 || cp > 0xDFFF)) {
                appendUtf8(out, cp);
                i += semi + 1;
                decoded = true;
            }
        }
        // An unknown entity keeps its '&'; the rest of it is copied as plain text by the next
        // append.
        if (!decoded)
            out += '&';
    }
    out.append(s.substr(i));
    return out;
}

// Note references ("[12]", as the conversion writes them) belong to the text, not to a
// title shown in a player.
std::string dropNoteMarks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '[') {
            std::size_t j = i + 1;
            // The cast matters: isdigit is undefined for negative values, which bytes of UTF-8
            // letters can be where char is signed.
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            // At least one digit is required, so "[]" and "[a]" stay in the title.
            if (j > i + 1 && j < s.size() && s[j] == ']') {
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// The name of the tag starting at lt ("p" for "<p>" and "</p>").
std::string_view tagNameAt(std::string_view s, std::size_t lt) {
    // The result is a view into s, not a copy; readLine relies on that when it computes the name's
    // end from the pointers.
    std::size_t start = lt + 1;
    if (start < s.size() && s[start] == '/')
        ++start;
    std::size_t n = start;
    while (n < s.size() && isNameChar(s[n]))
        ++n;
    return s.substr(start, n - start);
}

bool endsPhrase(std::string_view s) {
    return s.ends_with('.') || s.ends_with('!') || s.ends_with('?') || s.ends_with(':') || s.ends_with(';') ||
           s.ends_with("\u2026");
}

} // namespace

// For example, "<p>Part 1</p><p>The road[3]</p>" splits into "Part 1" and "The road[3]" with empty
// parts around them, and comes out as "Part 1. The road".
std::string fb2TitleText(std::string_view converted) {
    // Paragraphs end at their tags and at the line breaks the conversion put in.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const char c = converted[i];
        if (c == '\r' || c == '\n') {
            parts.emplace_back();
        } else if (c != '<') {
            parts.back() += c;
        } else if (const std::size_t gt = converted.find('>', i); gt != std::string_view::npos) {
            const std::string_view name = tagNameAt(converted, i);
            if (name == "p" || name == "empty-line")
                parts.emplace_back();
            // Tags other than the two above vanish without a break, so a word partly in emphasis
            // stays whole. A '<' with no '>' after it is dropped alone and what follows is kept as
            // text.
            i = gt;
        }
    }
    std::string title;
    for (const auto& raw : parts) {
        // Decoding waits until the tags are gone; otherwise a "&lt;" in the title would be taken
        // for the start of a tag.
        const std::string part = squeezeSpaces(dropNoteMarks(decodeEntities(raw)));
        if (part.empty())
            continue;
        if (!title.empty())
            title += endsPhrase(title) ? " " : ". ";
        title += part;
    }
    return title;
}

// Poems and stanzas share one value because they matter here only as enclosing elements whose
// titles must not name a chapter.
Fb2ChapterTracker::Tag Fb2ChapterTracker::tagNamed(std::string_view name) {
    switch (name.size()) {
    case 4:
        return name == "body" ? Tag::Body : name == "poem" ? Tag::Verse : Tag::Other;
    case 5:
        return name == "title" ? Tag::Title : Tag::Other;
    case 6:
        return name == "stanza" ? Tag::Verse : Tag::Other;
    case 7:
        return name == "section" ? Tag::Section : Tag::Other;
    default:
        return Tag::Other;
    }
}

void Fb2ChapterTracker::readLine(std::string_view line, std::size_t textLine, bool holdsText) {
    m_line = line;
    m_textLine = textLine;
    m_holdsText = holdsText;
    // The counters restart with each line, but m_open, m_title and m_titleText are left alone
    // because elements and titles may span lines. A title still open continues at byte 0, hence
    // m_titleFrom.
    m_counted = 0;
    m_piece = 0;
    m_pieceStart = 0;
    m_titleFrom = 0;
    for (std::size_t lt = line.find('<'); lt != std::string_view::npos; lt = line.find('<', lt + 1)) {
        if (!mayBeStructureTag(line, lt))
            continue;
        const std::string_view name = tagNameAt(line, lt);
        const Tag tag = tagNamed(name);
        if (tag == Tag::Other)
            continue;
        if (line[lt + 1] == '/') {
            close(tag, lt);
            continue;
        }
        const std::size_t nameEnd = static_cast<std::size_t>(name.data() + name.size() - line.data());
        const std::size_t gt = line.find('>', nameEnd);
        const std::size_t afterTag = gt == std::string_view::npos ? line.size() : gt + 1;
        const std::string_view attributes = line.substr(nameEnd, afterTag - nameEnd);
        if (!attributes.ends_with("/>")) // an empty element opens nothing
            open(tag, attributes, lt, afterTag);
    }
    // The title goes on in the next line: the rest of this one is saved now, since m_line will be
    // replaced, and the added line feed makes fb2TitleText start a new paragraph there.
    if (m_title != TitleRole::None) {
        m_titleText.append(line.substr(m_titleFrom));
        m_titleText += '\n';
    }
}

WorkLinePlace Fb2ChapterTracker::placeAt(std::size_t bytePos) {
    if (!m_holdsText)
        return {m_textLine, 0};
    // Counting resumes where the last call stopped and never goes back, so positions must not
    // decrease within a line. CR LF counts as one break: in "ab\r\ncd", position 4 gives piece 1,
    // with m_pieceStart at 4.
    for (; m_counted < bytePos; ++m_counted) {
        const char c = m_line[m_counted];
        if (c == '\r' || (c == '\n' && (m_counted == 0 || m_line[m_counted - 1] != '\r')))
            ++m_piece;
        if (c == '\r' || c == '\n')
            m_pieceStart = m_counted + 1;
    }
    return {m_textLine, m_piece};
}

WorkLinePlace Fb2ChapterTracker::placeAfter(std::size_t bytePos) {
    // placeAt must run first, as it moves m_pieceStart up to the last break before bytePos. The
    // slice below then holds no line feed, which holdsTextOutsideTags would count as text.
    WorkLinePlace place = placeAt(bytePos);
    if (m_holdsText && holdsTextOutsideTags(m_line.substr(m_pieceStart, bytePos - m_pieceStart)))
        ++place.piece; // what the element holds starts on a line after the text before it
    return place;
}

void Fb2ChapterTracker::open(Tag tag, std::string_view attributes, std::size_t lt, std::size_t afterTag) {
    switch (tag) {
    case Tag::Body:
        if (attributes.find("name") == std::string_view::npos) {
            m_open.push_back(Open::MainBody);
            break;
        }
        m_open.push_back(Open::OtherBody);
        // The index is kept so that close can replace the default title if this body turns out to
        // have its own.
        m_bodyChapter = m_chapters.size();
        m_chapters.push_back(
            {std::string(attributes.find("comments") == std::string_view::npos ? kFb2NotesTitle
                                                                               : kFb2CommentsTitle),
             0});
        m_starts.push_back(placeAfter(lt));
        break;
    case Tag::Section:
        m_open.push_back(Open::Section);
        break;
    case Tag::Verse:
        m_open.push_back(Open::Verse);
        break;
    case Tag::Title:
        // A poem's or a stanza's title names no chapter, the main body's own title
        // belongs to the first chapter, a further body's own title names its chapter
        // (the sections in it are single notes, too small to be chapters).
        m_title = TitleRole::None;
        // The front of the stack tells which body this is and the back is the title's direct
        // parent, so a section title counts only inside the main body.
        if (!m_open.empty() && m_open.front() == Open::MainBody && m_open.back() == Open::Section)
            m_title = TitleRole::Section;
        else if (!m_open.empty() && m_open.back() == Open::OtherBody)
            m_title = TitleRole::Body;
        m_titleText.clear();
        m_titleFrom = afterTag;
        // The conversion breaks the line after the tag: the text starts past it.
        m_titleStart = placeAt(afterTag);
        m_titleStart.piece += m_holdsText;
        break;
    case Tag::Other:
        break;
    }
}

void Fb2ChapterTracker::close(Tag tag, std::size_t lt) {
    // The closing tag is not compared with the top of the stack; popping the right entry relies on
    // properly nested tags and on open pushing one entry for each non-empty element other than a
    // title.
    if (tag != Tag::Title) {
        if (!m_open.empty())
            m_open.pop_back();
        return;
    }
    if (m_title == TitleRole::None)
        return;
    // The min keeps the unsigned length from wrapping round if the closing tag lies before
    // m_titleFrom; the piece is then empty.
    m_titleText.append(m_line.substr(m_titleFrom, lt - std::min(lt, m_titleFrom)));
    std::string title = fb2TitleText(m_titleText);
    if (!title.empty() && m_title == TitleRole::Section) {
        // The count includes the section that owns the title, so a top-level section gives 0 and
        // one nested directly in it gives 1.
        const auto sections = std::count(m_open.begin(), m_open.end(), Open::Section);
        m_chapters.push_back(
            {std::move(title), 0, static_cast<int>(std::max<std::ptrdiff_t>(sections - 1, 0))});
        m_starts.push_back(m_titleStart);
    } else if (!title.empty()) {
        // Only the title changes; the chapter's start stays where the body opened. An empty title
        // leaves the default in place, and an empty section title adds no chapter.
        m_chapters[m_bodyChapter].title = std::move(title);
    }
    m_title = TitleRole::None;
}

// Both vectors are moved out, so this is for one call after the last line. The explicit move is
// needed because returning a member would otherwise copy it.
std::vector<Chapter> Fb2ChapterTracker::take(std::vector<WorkLinePlace>& starts) {
    starts = std::move(m_starts);
    return std::move(m_chapters);
}

bool holdsTextOutsideTags(std::string_view line) {
    bool inTag = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '<') {
            // Stopping here keeps a picture's base64 data from being taken for text.
            if (line.substr(i, 7) == "<binary")
                return false;
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag && c != ' ' && c != '\t' && c != '\r') {
            return true;
        }
    }
    return false;
}

} // namespace akc
