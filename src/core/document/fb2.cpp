#include "core/document/fb2.h"

#include "core/document/fb2_chapters.h"
#include "core/document/xml_declaration.h"
#include "core/text/base64.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace akc {

namespace {

// A compiled pattern (UTF mode, case-insensitive, tolerant of invalid UTF-8 so that a
// book with a misdeclared encoding still converts) that replaces all its matches.
class Substitution {
public:
    Substitution(std::string_view pattern, std::string_view replacement, uint32_t extraOptions = 0)
        : m_replacement(replacement) {
        int err = 0;
        PCRE2_SIZE errOffset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               PCRE2_UTF | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF | extraOptions, &err,
                               &errOffset, nullptr);
        if (!m_code)
            throw std::logic_error("bad built-in pattern");
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        m_match = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~Substitution() {
        pcre2_match_data_free(m_match);
        pcre2_code_free(m_code);
    }
    Substitution(const Substitution&) = delete;
    Substitution& operator=(const Substitution&) = delete;

    // Replaces every match; returns false (text untouched) when there is none.
    bool replaceAll(std::string& text) {
        if (pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, m_match,
                        nullptr) < 0)
            return false;
        std::string out;
        PCRE2_SIZE outLen = text.size() + text.size() / 8 + 64;
        for (int attempt = 0; attempt < 2; ++attempt) {
            out.resize(outLen);
            outLen = out.size();
            int rc =
                pcre2_substitute(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                 PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, m_match, nullptr,
                                 reinterpret_cast<PCRE2_SPTR>(m_replacement.data()), m_replacement.size(),
                                 reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
            if (rc >= 0) {
                out.resize(outLen);
                text.swap(out);
                return true;
            }
            if (rc != PCRE2_ERROR_NOMEMORY)
                return false;
        }
        return false;
    }

private:
    std::string m_replacement;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_match = nullptr;
};

std::string_view withoutPrefix(std::string_view name) {
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view localName(const pugi::xml_node& node) {
    return withoutPrefix(node.name());
}

pugi::xml_node firstChildElement(const pugi::xml_node& parent, std::string_view name) {
    for (auto child : parent.children())
        if (child.type() == pugi::node_element && localName(child) == name)
            return child;
    return {};
}

// The next node after `cur` in document order within the subtree of `root`. Iterative,
// so that a deeply nested book cannot exhaust the stack.
pugi::xml_node nextInSubtree(pugi::xml_node cur, const pugi::xml_node& root) {
    if (cur.first_child())
        return cur.first_child();
    while (cur && cur != root) {
        if (cur.next_sibling())
            return cur.next_sibling();
        cur = cur.parent();
    }
    return {};
}

void appendTextContent(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node cur = node; cur; cur = nextInSubtree(cur, node))
        if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata)
            out += cur.value();
}

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

} // namespace

std::string AddAuthors(const pugi::xml_node& node) {
    std::string out;
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        auto name = localName(child);
        if (name == "first-name" || name == "middle-name" || name == "last-name") {
            appendTextContent(child, out);
            out += ' ';
        }
    }
    return std::string(trimText(out));
}

std::string AddBookTitle(const pugi::xml_node& node) {
    std::string out;
    for (auto child : node.children()) {
        appendTextContent(child, out);
        out += ' ';
    }
    return std::string(trimText(out));
}

void ReadAnnotation(const pugi::xml_node& node, std::string& BookAnnotation) {
    // Depth first in document order: each node is handled when it is entered, a node
    // with children by its children, any other by its value.
    for (pugi::xml_node cur = node.first_child(); cur; cur = nextInSubtree(cur, node)) {
        auto name = localName(cur);
        if (cur.type() == pugi::node_element && (name == "p" || name == "empty-line") &&
            !BookAnnotation.empty())
            BookAnnotation += "\r\n    ";
        if (!cur.first_child())
            BookAnnotation += cur.value();
    }
}

namespace {

// The book as UTF-8 with its declaration saying so, whatever encoding it declares (or
// its UTF-16 byte-order mark shows). A set nobody knows, or bytes that set does not
// define, make it no FB2 book.
std::string toUtf8Xml(std::string_view bytes) {
    std::string text;
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        if (!charsetToUtf8(bytes, "UTF-16", text))
            throw UserError(std::string(kNotFb2Message));
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.erase(0, 3);
    } else {
        std::size_t at = 0, len = 0;
        const std::string_view body = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
        const std::string name = xmlDeclaredEncoding(body, at, len);
        if (name.empty() || name == "utf-8" || name == "utf8")
            return std::string(bytes);
        if (name == "windows-1251" || name == "cp1251")
            text = cp1251ToUtf8(body);
        else if (!charsetToUtf8(body, name, text))
            throw UserError(std::string(kNotFb2Message));
    }
    std::size_t at = 0, len = 0;
    if (!xmlDeclaredEncoding(text, at, len).empty())
        text.replace(at, len, "UTF-8"); // only the value: markup sharing the line survives
    return text;
}

// An entity reference XML does not define by itself (a book has no DTD): the book is
// not well-formed, whatever the parser forgave.
bool hasUndefinedEntity(std::string_view text) {
    static constexpr std::string_view kNamed[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        const std::string_view rest = text.substr(i + 1, 12);
        bool known = false;
        for (auto n : kNamed)
            known = known || rest.substr(0, n.size()) == n;
        if (!known && !rest.empty() && rest[0] == '#') {
            std::size_t k = 1;
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            k += hex;
            const std::size_t digits = k;
            while (k < rest.size() && (hex ? std::isxdigit(static_cast<unsigned char>(rest[k]))
                                           : std::isdigit(static_cast<unsigned char>(rest[k]))))
                ++k;
            known = k > digits && k < rest.size() && rest[k] == ';';
        }
        if (!known)
            return true;
    }
    return false;
}

// Elements that stand on lines of their own in a book laid out the usual way.
bool isBlockElement(std::string_view name) {
    static constexpr std::string_view kBlocks[] = {
        "p",       "v",    "title",      "subtitle",    "epigraph",   "cite",   "poem", "stanza",
        "section", "body", "empty-line", "text-author", "annotation", "binary", "date"};
    for (auto b : kBlocks)
        if (name == b)
            return true;
    return false;
}

bool onlyBlanksSinceLineStart(const std::string& out) {
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        if (*it == '\n')
            return true;
        if (*it != ' ' && *it != '\t' && *it != '\r')
            return false;
    }
    return true;
}

// Every block element on a line of its own, in one pass, but a poem whole on one line
// (as library books write it), so that it opens with its pause as it would there.
std::string blockPerLine(std::string_view xml) {
    std::string out;
    out.reserve(xml.size() + xml.size() / 16);
    std::size_t i = 0;
    int poemDepth = 0;
    while (i < xml.size()) {
        const std::size_t lt = xml.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(xml.substr(i));
            break;
        }
        out.append(xml.substr(i, lt - i));
        const std::size_t gt = xml.find('>', lt);
        if (gt == std::string_view::npos) {
            out.append(xml.substr(lt));
            break;
        }
        const std::string_view tag = xml.substr(lt, gt - lt + 1);
        const bool closing = tag.size() > 1 && tag[1] == '/';
        const bool empty = tag.ends_with("/>");
        std::size_t n = closing ? 2 : 1;
        const std::size_t nameStart = n;
        while (n < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[n])) || tag[n] == '-'))
            ++n;
        const std::string_view name = tag.substr(nameStart, n - nameStart);
        const bool block = isBlockElement(name);
        const bool inPoem = poemDepth > 0;
        if (name == "poem" && !empty)
            poemDepth = std::max(0, poemDepth + (closing ? -1 : 1));
        // An element starts a line (its indentation kept); a closing tag ends one.
        if (block && !closing && !inPoem && !onlyBlanksSinceLineStart(out))
            out += '\n';
        out.append(tag);
        if (block && (closing || empty) && poemDepth == 0 && gt + 1 < xml.size() && xml[gt + 1] != '\n' &&
            xml[gt + 1] != '\r')
            out += '\n';
        i = gt + 1;
    }
    return out;
}

// The file's last line is never converted. When it holds text (a book written on one
// line, or one whose last paragraph shares its line with the end of the body), that
// line is laid out a block a line so that only closing tags stay behind; every other
// line converts as it stands.
void layOutLastLine(Lines& XmlLines) {
    if (XmlLines.empty() || !holdsTextOutsideTags(XmlLines.back()))
        return;
    Lines laidOut = splitLines(blockPerLine(XmlLines.back()));
    XmlLines.pop_back();
    XmlLines.insert(XmlLines.end(), std::make_move_iterator(laidOut.begin()),
                    std::make_move_iterator(laidOut.end()));
}

// An author as a player lists it: the names, or the nickname of an author without.
void addAuthor(const pugi::xml_node& author, const std::string& names, std::vector<std::string>& authors) {
    std::string shown = squeezeSpaces(names);
    if (shown.empty()) {
        std::string nickname;
        appendTextContent(firstChildElement(author, "nickname"), nickname);
        shown = squeezeSpaces(nickname);
    }
    if (!shown.empty())
        authors.push_back(std::move(shown));
}

std::string imageType(std::string_view bytes, std::string_view declared) {
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return "image/png";
    return std::string(declared);
}

// The picture coverpage points to, decoded from its binary; none when the binary is
// missing or not base64 (a cover never stops a book from opening). The type the bytes
// show wins over the declared one, which books often get wrong.
CoverImage readCover(const pugi::xml_node& root, const pugi::xml_node& coverpage) {
    std::string_view href;
    if (pugi::xml_node image = firstChildElement(coverpage, "image"))
        for (auto attr : image.attributes())
            if (withoutPrefix(attr.name()) == "href")
                href = attr.value();
    if (href.starts_with('#'))
        href.remove_prefix(1);
    if (href.empty())
        return {};
    for (auto binary : root.children()) {
        if (binary.type() != pugi::node_element || localName(binary) != "binary" ||
            binary.attribute("id").value() != href)
            continue;
        CoverImage cover;
        if (!decodeBase64(binary.child_value(), cover.bytes) || cover.bytes.empty())
            return {};
        cover.mimeType = imageType(cover.bytes, binary.attribute("content-type").value());
        return cover;
    }
    return {};
}

// The header lines: authors, title and annotation, each followed by two blank lines;
// none at all for a book without an annotation. The metadata comes from the same walk.
Lines readHeader(const pugi::xml_document& doc, BookMetadata& metadata) {
    std::string BookAuthors, BookTitle, BookAnnotation;
    pugi::xml_node titleInfo =
        firstChildElement(firstChildElement(doc.document_element(), "description"), "title-info");
    bool authorRead = false;
    for (auto child : titleInfo.children()) {
        if (child.type() != pugi::node_element)
            continue;
        auto name = localName(child);
        if (name == "author") {
            if (authorRead)
                BookAuthors += ", ";
            const std::string names = AddAuthors(child);
            BookAuthors += names;
            addAuthor(child, names, metadata.authors);
            authorRead = true;
        } else if (name == "book-title") {
            BookTitle = AddBookTitle(child);
            metadata.title = squeezeSpaces(BookTitle);
        } else if (name == "coverpage") {
            if (metadata.cover.bytes.empty())
                metadata.cover = readCover(doc.document_element(), child);
        } else if (name == "annotation") {
            if (child.first_child())
                ReadAnnotation(child, BookAnnotation);
            else
                BookAnnotation += child.value();
        }
    }
    if (trimText(BookAnnotation).empty())
        return {};
    return {"    " + BookAuthors, "", "", "    " + BookTitle, "", "", "    " + BookAnnotation, "", ""};
}

// The line holding "<body>", cut to start there; the last line when there is none.
std::size_t findBodyLine(Lines& XmlLines) {
    const std::size_t last = XmlLines.empty() ? 0 : XmlLines.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        auto at = XmlLines[i].find("<body>");
        if (at != std::string::npos) {
            XmlLines[i].erase(0, at);
            return i;
        }
    }
    return last;
}

// What the block tags get around them: the first pattern that ends at a '>' applies
// (so "</subtitle>" gets both a break before and the two after every "title>"; "<poem>"
// and "<stanza>" a break on either side).
struct BlockTag {
    std::string_view tag, before, after;
};
constexpr BlockTag kBlockTags[] = {
    {"<p>", "    ", ""},
    {"<v>", "     ", ""},
    {"</v>", "", "\r\n"},
    {"</epigraph>", "\r\n", ""},
    {"</subtitle>", "\r\n", "\r\n\r\n"},
    {"title>", "", "\r\n\r\n"},
    {"<poem>", "\r\n", "\r\n"},
    {"poem>", "", "\r\n"},
    {"<stanza>", "\r\n", "\r\n"},
    {"stanza>", "", "\r\n"},
};

// Every pattern ends with the only '>' it holds, so each '>' of the line decides what
// goes around the text before it, and the line is rebuilt in one pass: a body written on
// one line costs its length, not its length times its paragraphs.
void replaceBlockTags(std::string& line) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t gt = line.find('>'); gt != std::string::npos; gt = line.find('>', gt + 1)) {
        const std::string_view upTo = std::string_view(line).substr(0, gt + 1);
        const auto* block = std::find_if(std::begin(kBlockTags), std::end(kBlockTags),
                                         [&](const BlockTag& b) { return upTo.ends_with(b.tag); });
        if (block == std::end(kBlockTags))
            continue;
        if (out.empty())
            out.reserve(line.size() + line.size() / 8);
        const std::size_t tagStart = gt + 1 - block->tag.size();
        out.append(line, done, tagStart - done);
        out.append(block->before);
        out.append(block->tag);
        out.append(block->after);
        done = gt + 1;
    }
    if (done == 0)
        return;
    out.append(line, done, std::string::npos);
    line.swap(out);
}

// What a body line becomes, by what it holds once its block tags are replaced.
enum class BodyLine { TwoEmpty, Nothing, Notes, Text };

BodyLine kindOf(std::string_view bare) {
    if (bare == "<title>" || bare == "<subtitle>")
        return BodyLine::TwoEmpty;
    if (bare == "<stanza>" || bare == "<poem>" || bare.empty())
        return BodyLine::Nothing;
    if (bare == "<epigraph>" || bare == "<empty-line/>" || bare == "<cite>" || bare == "</epigraph>" ||
        bare == "</cite>")
        return BodyLine::TwoEmpty;
    if (bare == "<body name=\"notes\">")
        return BodyLine::Notes;
    return BodyLine::Text;
}

// One line of the body: block tags become blank lines and indents, other tags go.
// The chapters learn where the line's structure tags and text land.
void convertBodyLine(std::string line, Substitution& tags, Fb2ChapterTracker& chapters, Lines& WorkLines) {
    replaceBlockTags(line);
    const bool opensSubtitle = contains(line, "<subtitle>");
    const bool closesSubtitle = contains(line, "</subtitle>");
    const BodyLine kind = kindOf(trimText(line));
    const std::size_t next = WorkLines.size();
    if (kind == BodyLine::Text)
        chapters.readLine(line, next + opensSubtitle, true);
    else
        chapters.readLine(line, kind == BodyLine::TwoEmpty ? next + 2 : next, kind == BodyLine::Notes);
    switch (kind) {
    case BodyLine::TwoEmpty:
        WorkLines.insert(WorkLines.end(), 2, std::string());
        break;
    case BodyLine::Nothing:
        break;
    case BodyLine::Notes:
        WorkLines.emplace_back("notes");
        break;
    case BodyLine::Text:
        if (opensSubtitle)
            WorkLines.emplace_back();
        tags.replaceAll(line);
        WorkLines.push_back(std::move(line));
        if (closesSubtitle)
            WorkLines.emplace_back();
        break;
    }
}

} // namespace

Fb2Book readFb2Book(std::string_view bytes) {
    std::string text = toUtf8Xml(bytes);

    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed || hasUndefinedEntity(text))
        throw UserError(std::string(kNotFb2Message));
    Fb2Book book;
    Lines& WorkLines = book.workLines;
    WorkLines = readHeader(doc, book.info.metadata);

    // Note numbers: the digits before a closing link tag go into square brackets.
    Substitution noteNumbers("(\\d+)</a>", "[$1]</a>");
    noteNumbers.replaceAll(text);
    Lines XmlLines = splitLines(text);
    layOutLastLine(XmlLines);

    const std::size_t last = XmlLines.empty() ? 0 : XmlLines.size() - 1;
    Substitution tags("<.*?>", "", PCRE2_DOTALL);
    Fb2ChapterTracker chapters;
    for (std::size_t i = findBodyLine(XmlLines); i < last; ++i) {
        if (contains(XmlLines[i], "<binary"))
            break;
        convertBodyLine(std::move(XmlLines[i]), tags, chapters,
                        WorkLines); // the XML line is not needed again
    }
    book.info.chapters = chapters.take(book.chapterStarts);
    return book;
}

Lines OpenFb2Bytes(std::string_view bytes) {
    return readFb2Book(bytes).workLines;
}

Lines OpenFb2(const std::string& fileName) {
    return OpenFb2Bytes(readWholeFile(fileName));
}

} // namespace akc
