/*
 * Turns the raw bytes of an EBook part into a pugixml tree and answers the questions the reader
 * asks of such a tree. Bytes first become UTF-8 in xmlAsUtf8; loadPartXml then accepts XML only,
 * while loadContent falls back to an HTML parse copied into the same kind of tree. Link resolution
 * is pure string work on paths inside the archive. Nothing is shared between calls, and the string
 * views handed out point into the caller's tree or string, so they last only as long as that does.
 */
#include "core/document/epub_xml.h"

#include "core/document/epub_archive.h"
#include "core/document/xml_declaration.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace akc::epub {

namespace {

// Gives -1 for a character that is no hex digit, which resolveLink uses to tell a real escape from
// a stray percent sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An entity XML does not define by itself (&nbsp; and the other HTML names): the
// document is HTML rather than XML, whatever pugixml forgave.
bool hasUndefinedEntity(std::string_view text) {
    // The semicolon is part of each name, so "&amp" without one counts as undefined, as does a
    // bare "&" before a space.
    static constexpr std::string_view kNamed[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        const std::string_view rest = text.substr(i + 1, 12);
        // Numeric references such as "&#160;" need no definition, so they never send a document to
        // the HTML parser.
        if (rest.starts_with('#'))
            continue;
        bool known = false;
        for (auto n : kNamed)
            known = known || rest.starts_with(n);
        if (!known)
            return true;
    }
    return false;
}

// Whitespace-only text nodes are kept: without parse_ws_pcdata the space in "<b>one</b>
// <i>two</i>" would vanish and the words would run together.
bool parseXml(const std::string& text, pugi::xml_document& doc) {
    return static_cast<bool>(doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8));
}

// Gumbo names only the tags it knows. For others the name is cut out of the source text, so "<Foo
// a='1'>" gives "foo"; the piece is a copy because the call narrows it in place.
std::string gumboTagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return lowerAscii(std::string_view(piece.data, piece.length));
}

// An HTML document, parsed as a browser would, copied into a pugixml tree so that one
// conversion reads both. Iterative: nesting depth costs no stack.
void htmlToXml(const std::string& text, pugi::xml_document& doc) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    // Each entry pairs a Gumbo node still to copy with the pugixml node that will be its parent.
    std::vector<std::pair<const GumboNode*, pugi::xml_node>> stack;
    stack.emplace_back(output->root, doc);
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = node->v.element;
            pugi::xml_node copy = parent.append_child(gumboTagName(element).c_str());
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* attr = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                copy.append_attribute(attr->name).set_value(attr->value);
            }
            // Pushed last to first, so that the first child is popped first and siblings are
            // appended in document order.
            for (unsigned i = element.children.length; i-- > 0;)
                stack.emplace_back(static_cast<const GumboNode*>(element.children.data[i]), copy);
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            parent.append_child(pugi::node_pcdata).set_value(node->v.text.text);
            break;
        // Comments are dropped; the walk starts at the root element, so the doctype is not copied
        // either.
        default:
            break;
        }
    }
    // Safe only once the walk is over: the stack points into this output, while pugixml has made
    // its own copies of names and values.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

// How deep the elements of an HTML text nest at most, counting the elements that must
// be closed. The HTML parser takes time that grows faster than the depth.
std::size_t htmlNestingDepth(std::string_view text) {
    // Elements without a closing tag, or whose closing tag may be left out. Counting
    // "<p>a<p>b<p>c" as three levels would make a long flat text look deep, so both their opening
    // and closing tags are ignored.
    static constexpr std::string_view kNeverOpen[] = {
        "area",    "base",   "br",    "col",   "embed", "hr",    "img",    "input",    "link",
        "meta",    "source", "track", "wbr",   "param", "p",     "li",     "dt",       "dd",
        "tr",      "td",     "th",    "tbody", "thead", "tfoot", "option", "optgroup", "colgroup",
        "caption", "html",   "head",  "body",  "rb",    "rt",    "rp"};
    std::size_t depth = 0, deepest = 0;
    for (std::size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
        std::size_t i = lt + 1;
        const bool closing = i < text.size() && text[i] == '/';
        i += closing;
        const std::size_t nameStart = i;
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
            ++i;
        // No name follows, as in "<!--", "<?xml" or "a < b", so this is not an element tag.
        if (i == nameStart)
            continue;
        const std::string name = lowerAscii(text.substr(nameStart, i - nameStart));
        if (std::find(std::begin(kNeverOpen), std::end(kNeverOpen), name) != std::end(kNeverOpen))
            continue;
        const std::size_t gt = text.find('>', i);
        // The depth is unsigned, so a surplus closing tag must leave it at 0 rather than wrap it
        // to a huge number.
        if (closing)
            depth -= depth > 0;
        else if (gt == std::string_view::npos || text[gt - 1] != '/')
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

constexpr std::size_t kMaxHtmlDepth = 1000;

} // namespace

std::string_view localName(const char* name) {
    const std::string_view s(name);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

std::string_view localName(const pugi::xml_node& node) {
    return localName(node.name());
}

std::string_view attributeValue(const pugi::xml_node& node, std::string_view name) {
    for (auto attr : node.attributes())
        if (localName(attr.name()) == name)
            return attr.value();
    return {};
}

// The length test demands a prefix before ":type", so "epub:type" matches and a plain "type" does
// not. Any prefix will do.
std::string_view epubType(const pugi::xml_node& node) {
    for (auto attr : node.attributes()) {
        const std::string_view name(attr.name());
        if (name.size() > 5 && name.ends_with(":type"))
            return attr.value();
    }
    return {};
}

// Compares whole whitespace-separated words, case-sensitively: "footnote" is found in "aside
// footnote" but not in "footnotes". That keeps isNoteType and isNotesSectionType apart.
bool hasToken(std::string_view list, std::string_view token) {
    std::size_t from = 0;
    while (from < list.size()) {
        while (from < list.size() && std::isspace(static_cast<unsigned char>(list[from])))
            ++from;
        std::size_t end = from;
        while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end])))
            ++end;
        if (list.substr(from, end - from) == token)
            return true;
        from = end;
    }
    return false;
}

bool isNoteType(std::string_view type) {
    return hasToken(type, "footnote") || hasToken(type, "endnote") || hasToken(type, "rearnote") ||
           hasToken(type, "note");
}

bool isNotesSectionType(std::string_view type) {
    return hasToken(type, "footnotes") || hasToken(type, "endnotes") || hasToken(type, "rearnotes");
}

// The trailing slash stays, since resolveLink simply joins folder and link: "text/ch1.xhtml" gives
// "text/", and a part at the root gives an empty string.
std::string folderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// For example, folder "text/" and "../img/a%20b.png#x" give path "img/a b.png" and fragment "x".
// The fragment is returned as written, without percent-decoding.
std::optional<Target> resolveLink(std::string_view folder, std::string_view href) {
    Target target;
    // The fragment goes first, so that a colon or slash inside it cannot affect the scheme test
    // below.
    const auto hash = href.find('#');
    if (hash != std::string_view::npos) {
        target.fragment = std::string(href.substr(hash + 1));
        href = href.substr(0, hash);
    }
    const auto colon = href.find(':');
    // A colon marks a scheme only when no slash comes before it; "dir/a:b" remains a path. With no
    // slash at all, find gives npos, which is greater than any position.
    if (colon != std::string_view::npos && href.find('/') > colon)
        return std::nullopt; // a scheme: http:, mailto:
    if (href.starts_with('/'))
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
        // A percent sign without two hex digits after it is kept literally; "%20" becomes 2 * 16 +
        // 0 = 32, a space.
        if (href[i] == '%' && i + 2 < href.size() && hexValue(href[i + 1]) >= 0 &&
            hexValue(href[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(href[i + 1]) * 16 + hexValue(href[i + 2]));
            i += 2;
        } else {
            decoded += href[i];
        }
    }
    std::vector<std::string> parts;
    const std::string whole = (decoded.empty() ? std::string(folder) : std::string(folder) + decoded);
    std::size_t from = 0;
    while (from <= whole.size()) {
        std::size_t slash = whole.find('/', from);
        if (slash == std::string::npos)
            slash = whole.size();
        const std::string part = whole.substr(from, slash - from);
        if (part == "..") {
            // Nothing left to climb out of: from folder "text/", "../../x" removes "text" and then
            // fails here.
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    for (const auto& part : parts) {
        if (!target.path.empty())
            target.path += '/';
        target.path += part;
    }
    // With no path in the link, the loop above resolved the folder itself ("text/" to "text"),
    // which is not a part.
    if (decoded.empty() && !folder.empty())
        target.path.clear(); // "#id": the caller's own part
    return target;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for the negative values that bytes above 127 have
    // where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool xmlAsUtf8(std::string&& owned, std::string& text) {
    const std::string_view bytes = owned;
    // Without a byte-order mark, UTF-16 shows by the zero bytes around "<?". The explicit length 4
    // is needed because a plain literal would end at its first zero.
    const bool le = bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("<\0?\0", 4));
    const bool be = bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0<\0?", 4));
    if (le || be) {
        if (!charsetToUtf8(bytes,
                           bytes.starts_with("\xFF") || bytes.starts_with("\xFE") ? "UTF-16"
                           : le                                                   ? "UTF-16LE"
                                                                                  : "UTF-16BE",
                           text))
            return false;
        // A byte-order mark that came through the conversion would otherwise stand as a character
        // before the markup.
        if (text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        return true;
    }
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view body = bom ? bytes.substr(3) : bytes;
    const std::string name = xmlDeclaredEncoding(body);
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") {
        text = std::move(owned); // the view above is not used again
        if (bom)
            text.erase(0, 3);
        return true;
    }
    if (name == "windows-1251" || name == "cp1251") {
        text = cp1251ToUtf8(body);
        return true;
    }
    return charsetToUtf8(body, name, text);
}

pugi::xml_node firstElement(const pugi::xml_node& root, std::string_view name) {
    return findElement(root, [&](const pugi::xml_node& node) { return localName(node) == name; });
}

std::string textOf(const pugi::xml_node& node) {
    std::string out;
    // Walks the subtree without recursion; the climb stops at node, so text after it is not taken
    // in. A "br" adds a space, so "One<br/>Two" reads "One Two".
    for (pugi::xml_node cur = node.first_child(); cur;) {
        if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata)
            out += cur.value();
        else if (localName(cur) == "br")
            out += ' ';
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != node && !cur.next_sibling())
            cur = cur.parent();
        if (!cur || cur == node)
            break;
        cur = cur.next_sibling();
    }
    return squeezeSpaces(out);
}

// If stop is not above node, the walk ends at the top of the tree. The node itself is not counted.
int ancestorsNamed(pugi::xml_node node, std::string_view name, const pugi::xml_node& stop) {
    int n = 0;
    for (node = node.parent(); node && node != stop; node = node.parent())
        n += localName(node) == name;
    return n;
}

// False when the part is absent, its encoding cannot be read or the XML is malformed; there is no
// HTML fallback here.
bool loadPartXml(std::optional<std::string>&& bytes, pugi::xml_document& doc) {
    std::string text;
    return bytes && xmlAsUtf8(std::move(*bytes), text) && parseXml(text, doc);
}

void loadContent(std::string&& bytes, pugi::xml_document& doc, const std::string& path,
                 const std::string& book) {
    std::string text;
    if (!xmlAsUtf8(std::move(bytes), text))
        damaged(book, "часть " + quoted(path) + " в кодировке, которую программа не знает");
    // The entity test comes first because pugixml leaves an unknown entity as literal text and
    // still reports success.
    if (!hasUndefinedEntity(text) && parseXml(text, doc))
        return;
    // A failed parse can leave a partial tree, and htmlToXml appends to whatever the document
    // already holds.
    doc.reset();
    // Measured before Gumbo runs, since its parsing time is what the limit bounds. Well-formed XML
    // has returned already and is not limited.
    if (htmlNestingDepth(text) > kMaxHtmlDepth)
        damaged(book, "часть " + quoted(path) +
                          " не является правильным XML, а как HTML её элементы вложены " + "глубже " +
                          std::to_string(kMaxHtmlDepth) + " уровней");
    htmlToXml(text, doc);
}

} // namespace akc::epub
