#include "core/document/epub_text.h"

#include "core/document/epub_xml.h"
#include "core/text/normalise.h"
#include "core/text/trim.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace akc::epub {

namespace {

// Lines being written: paragraphs indented as the FB2 conversion indents them, white
// space squeezed, soft hyphens dropped.
class TextOut {
    // One look-up per byte: a blank, or the replacement table's trigger bits.
    static constexpr unsigned char kSpace = 0x80;
    static constexpr std::array<unsigned char, 256> kBytes = [] {
        std::array<unsigned char, 256> b = kNormaliseTriggers;
        b[' '] = b['\t'] = b['\n'] = b['\r'] = kSpace;
        return b;
    }();

public:
    explicit TextOut(Lines& lines) : m_lines(lines) {}

    void text(std::string_view s) {
        // Soft hyphens are rare: looked for in each word only when the run has one. Found
        // by their second byte, which Russian text rarely has (0xC2 begins every «»).
        bool softHyphens = false;
        for (auto at = s.find('\xAD', 1); at != std::string_view::npos && !softHyphens;
             at = s.find('\xAD', at + 1))
            softHyphens = s[at - 1] == '\xC2';
        m_line.reserve(m_line.size() + s.size() + 5);
        std::size_t i = 0;
        while (i < s.size()) {
            if (kBytes[static_cast<unsigned char>(s[i])] & kSpace) {
                m_space = m_hasText;
                ++i;
                continue;
            }
            std::size_t end = i;
            unsigned triggers = 0; // kept in a register, not in the member
            for (unsigned char c;
                 end < s.size() && !((c = kBytes[static_cast<unsigned char>(s[end])]) & kSpace); ++end)
                triggers |= c;
            m_triggers |= triggers;
            if (!m_hasText) {
                m_line = "    ";
                m_hasText = true;
            } else if (m_space) {
                m_line += ' ';
            }
            m_space = false;
            // A word at a time; soft hyphens dropped.
            std::string_view word = s.substr(i, end - i);
            for (auto shy = softHyphens ? word.find("\xC2\xAD") : std::string_view::npos;
                 shy != std::string_view::npos; shy = word.find("\xC2\xAD")) {
                m_line.append(word.substr(0, shy));
                word.remove_prefix(shy + 2);
            }
            m_line.append(word);
            i = end;
        }
    }
    // A line is normalised as it ends, with the bytes its words brought.
    void endLine() {
        if (m_hasText) {
            normaliseText(m_line, m_triggers);
            m_lines.push_back(std::move(m_line));
        }
        m_line.clear();
        m_hasText = m_space = false;
        m_triggers = 0;
    }
    void lineBreak() {
        if (!m_hasText)
            m_lines.emplace_back();
        endLine();
    }
    // Blank lines; none before the first text.
    void blank(std::size_t n) {
        endLine();
        if (!m_lines.empty())
            m_lines.insert(m_lines.end(), n, std::string());
    }
    // Where what comes next lands.
    std::size_t nextLine() const { return m_lines.size(); }
    bool hasText() const { return m_hasText; }
    std::string& line() { return m_line; }

private:
    Lines& m_lines;
    std::string m_line;
    bool m_hasText = false;
    bool m_space = false;
    unsigned m_triggers = 0;
};

// What an element is to the text; one look-up per element, which is most of the walk.
enum class Tag { Inline, Skipped, Br, Link, Heading, Paragraph, Rule, Quote, Block };

Tag tagOf(std::string_view name) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        return Tag::Heading;
    static const std::unordered_map<std::string_view, Tag> kTags = [] {
        std::unordered_map<std::string_view, Tag> tags;
        for (std::string_view n : {"head", "script", "style", "template", "svg", "math", "object", "audio",
                                   "video", "iframe", "canvas", "img", "image", "noscript"})
            tags.emplace(n, Tag::Skipped);
        for (std::string_view n :
             {"div",    "li",      "section",    "article", "aside",   "header", "footer",  "nav",
              "td",     "th",      "tr",         "table",   "ul",      "ol",     "dl",      "dt",
              "dd",     "figure",  "figcaption", "pre",     "address", "center", "caption", "main",
              "hgroup", "details", "summary",    "body",    "tbody",   "thead",  "tfoot",   "epigraph"})
            tags.emplace(n, Tag::Block);
        tags.emplace("br", Tag::Br);
        tags.emplace("a", Tag::Link);
        tags.emplace("p", Tag::Paragraph);
        tags.emplace("hr", Tag::Rule);
        tags.emplace("blockquote", Tag::Quote);
        return tags;
    }();
    const auto found = kTags.find(name);
    return found == kTags.end() ? Tag::Inline : found->second;
}

bool hasBrChild(const pugi::xml_node& node) {
    for (auto child : node.children())
        if (child.type() == pugi::node_element && localName(child) == "br")
            return true;
    return false;
}

} // namespace

class ContentWriter::Walker {
public:
    Walker(Lines& lines, Lines& notes, const std::unordered_set<std::string>& wanted,
           std::unordered_map<std::string, Place>& places, std::vector<Heading>& headings)
        : m_main(lines), m_notes(notes), m_wanted(wanted), m_places(places), m_headings(headings) {}

    void write(const pugi::xml_node& body, const std::string& path, bool keepNotes) {
        m_path = &path;
        m_keepNotes = keepNotes;
        walk(body, m_main, false);
    }

private:
    struct LinkStart {
        std::size_t line;
        std::size_t bytePos;
    };

    void walk(const pugi::xml_node& root, TextOut& out, bool inNotes) {
        std::vector<LinkStart> links;
        if (!enter(root, out, inNotes, links))
            return;
        pugi::xml_node cur = root.first_child();
        while (cur) {
            bool descend = false;
            if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata) {
                out.text(cur.value());
                if (m_headingDepth > 0)
                    m_headingText += cur.value();
            } else if (cur.type() == pugi::node_element) {
                descend = enter(cur, out, inNotes, links);
            }
            if (descend && cur.first_child()) {
                cur = cur.first_child();
                continue;
            }
            if (descend)
                leave(cur, out, links);
            for (;;) {
                if (cur.next_sibling()) {
                    cur = cur.next_sibling();
                    break;
                }
                cur = cur.parent();
                if (!cur || cur == root) {
                    cur = pugi::xml_node();
                    break;
                }
                leave(cur, out, links);
            }
        }
        leave(root, out, links);
        out.endLine();
    }

    bool enter(const pugi::xml_node& node, TextOut& out, bool inNotes, std::vector<LinkStart>& links) {
        const std::string_view name = localName(node);
        const Tag tag = tagOf(name);
        if (tag == Tag::Skipped)
            return false;
        if (!inNotes && !m_keepNotes && name == "aside" && isNoteType(epubType(node))) {
            TextOut notesOut(m_notes);
            walk(node, notesOut, true);
            return false;
        }
        if (const char* id = node.attribute("id").value(); *id) {
            const std::string key = *m_path + '#' + id;
            if (m_wanted.count(key))
                m_places.emplace(key, Place{inNotes, out.nextLine()});
        }
        switch (tag) {
        case Tag::Br:
            out.lineBreak();
            if (m_headingDepth > 0)
                m_headingText += ' ';
            break;
        case Tag::Link:
            links.push_back({out.nextLine(), out.hasText() ? out.line().size() : 0});
            break;
        case Tag::Heading:
            out.blank(2);
            if (m_headingDepth++ == 0) {
                m_headingText.clear();
                m_headingPlace = Place{inNotes, out.nextLine()};
            }
            break;
        case Tag::Paragraph:
            out.endLine();
            if (hasBrChild(node))
                out.blank(1);
            m_paragraphStart = out.nextLine();
            break;
        case Tag::Rule:
        case Tag::Quote:
            out.blank(2);
            break;
        case Tag::Block:
            if (hasBrChild(node))
                out.blank(1);
            out.endLine();
            break;
        case Tag::Inline:
        case Tag::Skipped:
            break;
        }
        return true;
    }

    void leave(const pugi::xml_node& node, TextOut& out, std::vector<LinkStart>& links) {
        switch (tagOf(localName(node))) {
        case Tag::Link:
            if (!links.empty()) {
                bracketNoteNumber(out, links.back());
                links.pop_back();
            }
            break;
        case Tag::Heading:
            out.blank(3);
            if (m_headingDepth > 0 && --m_headingDepth == 0) {
                std::string title = squeezeSpaces(m_headingText);
                if (!title.empty())
                    m_headings.push_back({std::move(title), m_headingPlace});
            }
            break;
        case Tag::Paragraph: {
            const bool empty = !out.hasText() && out.nextLine() == m_paragraphStart;
            out.endLine();
            if (empty)
                out.blank(2); // an empty paragraph stands for an empty line
            else if (hasBrChild(node))
                out.blank(1);
            break;
        }
        case Tag::Quote:
            out.blank(2);
            break;
        case Tag::Block:
            out.endLine();
            if (hasBrChild(node))
                out.blank(1);
            break;
        default:
            break;
        }
    }

    // A link whose text ends in digits is a note mark: the digits go into square
    // brackets, as in an FB2 book.
    static void bracketNoteNumber(TextOut& out, const LinkStart& start) {
        if (!out.hasText() || out.nextLine() != start.line)
            return;
        std::string& line = out.line();
        std::size_t first = line.size();
        while (first > start.bytePos && std::isdigit(static_cast<unsigned char>(line[first - 1])))
            --first;
        if (first == line.size())
            return;
        line.insert(first, 1, '[');
        line += ']';
    }

    TextOut m_main;
    Lines& m_notes;
    const std::unordered_set<std::string>& m_wanted;
    std::unordered_map<std::string, Place>& m_places;
    std::vector<Heading>& m_headings;
    const std::string* m_path = nullptr;
    bool m_keepNotes = false;
    int m_headingDepth = 0;
    std::string m_headingText;
    Place m_headingPlace;
    std::size_t m_paragraphStart = 0;
};

ContentWriter::ContentWriter(Lines& lines, Lines& notes, const std::unordered_set<std::string>& wanted,
                             std::unordered_map<std::string, Place>& places, std::vector<Heading>& headings)
    : m_walker(std::make_unique<Walker>(lines, notes, wanted, places, headings)) {}
ContentWriter::~ContentWriter() = default;

void ContentWriter::write(const pugi::xml_node& body, const std::string& path, bool keepNotes) {
    m_walker->write(body, path, keepNotes);
}

} // namespace akc::epub
