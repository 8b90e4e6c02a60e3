#include "core/document/fb2_chapters.h"

#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace akc {

namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The structure tags' names have 4 to 7 letters and start with b, p, s or t: most
// tags (p, emphasis, a, ...) fail this at once. Like the rest of the body pass, it
// knows the tags without a namespace prefix.
bool mayBeStructureTag(std::string_view line, std::size_t lt) {
    const std::size_t name = lt + 1 + (lt + 1 < line.size() && line[lt + 1] == '/');
    if (name + 4 > line.size())
        return false;
    const char c = line[name];
    return (c == 'b' || c == 'p' || c == 's' || c == 't') && isNameChar(line[name + 3]);
}

// The body text keeps entities as written; a title for a player has them decoded.
std::string decodeEntities(std::string_view s) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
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
        const std::size_t semi = rest.substr(0, 10).find(';');
        if (!decoded && rest.starts_with('#') && semi != std::string_view::npos) {
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            const char* first = rest.data() + 1 + hex;
            std::uint32_t cp = 0;
            auto [end, ec] = std::from_chars(first, rest.data() + semi, cp, hex ? 16 : 10);
            if (ec == std::errc() && end == rest.data() + semi && end != first && cp <= 0x10FFFF &&
                (cp < 0xD800 || cp > 0xDFFF)) {
                appendUtf8(out, cp);
                i += semi + 1;
                decoded = true;
            }
        }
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
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            if (j > i + 1 && j < s.size() && s[j] == ']') {
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

bool endsPhrase(std::string_view s) {
    return s.ends_with('.') || s.ends_with('!') || s.ends_with('?') || s.ends_with(':') || s.ends_with(';') ||
           s.ends_with("\u2026");
}

} // namespace

std::string joinFb2TitleParts(const std::vector<std::string>& parts) {
    std::string title;
    for (const auto& raw : parts) {
        const std::string part = squeezeSpaces(dropNoteMarks(decodeEntities(raw)));
        if (part.empty())
            continue;
        if (!title.empty())
            title += endsPhrase(title) ? " " : ". ";
        title += part;
    }
    return title;
}

void Fb2ChapterTracker::beforeLine(std::string_view line) {
    // The conversion gives every structure element lines of its own: an opening tag
    // comes first on its line, a closing one last, so only those two tags are read.
    m_closing = Tag::Other;
    std::size_t first = 0, end = line.size();
    while (first < end && isBlank(line[first]))
        ++first;
    while (end > first && isBlank(line[end - 1]))
        --end;
    if (first == end)
        return;
    if (line[first] == '<' && mayBeStructureTag(line, first))
        readTag(line, first, true);
    const std::size_t last = line[end - 1] == '>' ? line.rfind('<', end - 1) : std::string_view::npos;
    if (last != std::string_view::npos && last != first && mayBeStructureTag(line, last))
        readTag(line, last, false);
}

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

void Fb2ChapterTracker::readTag(std::string_view line, std::size_t lt, bool mayOpen) {
    const bool closing = lt + 1 < line.size() && line[lt + 1] == '/';
    const std::size_t nameStart = lt + 1 + closing;
    std::size_t n = nameStart;
    while (n < line.size() && isNameChar(line[n]))
        ++n;
    const Tag tag = tagNamed(line.substr(nameStart, n - nameStart));
    if (tag == Tag::Other)
        return;
    if (closing) {
        m_closing = tag;
        return;
    }
    const std::size_t gt = line.find('>', n);
    const std::string_view attributes = line.substr(n, gt == std::string_view::npos ? gt : gt - n);
    if (mayOpen && !attributes.ends_with('/')) // an empty element opens nothing
        open(tag, attributes);
}

void Fb2ChapterTracker::open(Tag tag, std::string_view attributes) {
    switch (tag) {
    case Tag::Body:
        if (attributes.find("name") == std::string_view::npos) {
            m_open.push_back(Open::MainBody);
            break;
        }
        m_open.push_back(Open::OtherBody);
        m_bodyChapter = m_chapters.size();
        m_chapters.push_back(
            {std::string(attributes.find("comments") == std::string_view::npos ? kFb2NotesTitle
                                                                               : kFb2CommentsTitle),
             kNoLine});
        m_bodyStartPending = true;
        break;
    case Tag::Section:
        m_open.push_back(Open::Section);
        break;
    case Tag::Verse:
        m_open.push_back(Open::Verse);
        break;
    case Tag::Title:
        m_titleParts.clear();
        m_titleLine = kNoLine;
        m_title = TitleRole::None;
        if (m_open.empty())
            break;
        // A poem's or a stanza's title names no chapter, the main body's own title
        // belongs to the first chapter, a further body's own title names its chapter
        // (the sections in it are single notes, too small to be chapters).
        if (m_open.front() == Open::MainBody && m_open.back() == Open::Section)
            m_title = TitleRole::Section;
        else if (m_open.back() == Open::OtherBody)
            m_title = TitleRole::Body;
        break;
    case Tag::Other:
        break;
    }
}

void Fb2ChapterTracker::close(Tag tag) {
    if (tag != Tag::Title) {
        if (!m_open.empty())
            m_open.pop_back();
        return;
    }
    if (m_title == TitleRole::None)
        return;
    std::string title = joinFb2TitleParts(m_titleParts);
    if (!title.empty() && m_title == TitleRole::Section) {
        m_chapters.push_back({std::move(title), m_titleLine});
    } else if (!title.empty()) {
        m_chapters[m_bodyChapter].title = std::move(title);
    }
    m_title = TitleRole::None;
}

void Fb2ChapterTracker::readAdded(const Lines& workLines, std::size_t firstAdded) {
    if (m_bodyStartPending || m_title != TitleRole::None) {
        for (std::size_t k = firstAdded; k < workLines.size(); ++k)
            forEachLineOf(workLines[k], [&](std::string_view piece, std::size_t, std::size_t) {
                const std::string_view text = trimText(piece);
                if (text.empty())
                    return;
                if (m_bodyStartPending) {
                    m_chapters[m_bodyChapter].line = k;
                    m_bodyStartPending = false;
                }
                if (m_title == TitleRole::None)
                    return;
                if (m_titleLine == kNoLine)
                    m_titleLine = k;
                m_titleParts.emplace_back(text);
            });
    }
    if (m_closing != Tag::Other)
        close(m_closing);
}

std::vector<Chapter> Fb2ChapterTracker::take() {
    // A further body that converted to no text at all has nowhere to start.
    std::erase_if(m_chapters, [](const Chapter& c) { return c.line == kNoLine; });
    return std::move(m_chapters);
}

} // namespace akc
