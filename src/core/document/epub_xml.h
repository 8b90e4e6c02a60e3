#pragma once
// What the EPUB reader needs of XML: names without their prefix, links between the parts
// of a book, a part read as XML (or, when it is not well-formed, as HTML into the same
// kind of tree).
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace akc::epub {

struct Target {
    std::string path;     // the part in the archive
    std::string fragment; // the anchor, empty for the part's start
};

std::string_view localName(const char* name);

std::string_view localName(const pugi::xml_node& node);

// An attribute by its local name (opf:role and role alike).
std::string_view attributeValue(const pugi::xml_node& node, std::string_view name);

// The epub:type attribute: the HTML type attribute of a link or a list is not it.
std::string_view epubType(const pugi::xml_node& node);

bool hasToken(std::string_view list, std::string_view token);

bool isNoteType(std::string_view type);

bool isNotesSectionType(std::string_view type);

std::string folderOf(std::string_view path);

// A link from a part in `folder` to another part of the book; nullopt for a link out of
// the book (another site, an absolute path, climbing above the root).
std::optional<Target> resolveLink(std::string_view folder, std::string_view href);

std::string lowerAscii(std::string_view s);

// The document as UTF-8, by its byte-order mark or the encoding its XML declaration
// names; false for an encoding we do not know or bytes it does not define.
bool xmlAsUtf8(std::string&& owned, std::string& text);

pugi::xml_node firstElement(const pugi::xml_node& root, std::string_view name);

std::string textOf(const pugi::xml_node& node);

// Ancestors of node named name, up to (not counting) stop.
int ancestorsNamed(pugi::xml_node node, std::string_view name, const pugi::xml_node& stop);

// A part of the package (container, package document, NCX) as XML.
bool loadPartXml(std::optional<std::string>&& bytes, pugi::xml_document& doc);

// A content document: XML, or HTML when it is not well-formed XML.
void loadContent(std::string&& bytes, pugi::xml_document& doc, const std::string& path,
                 const std::string& book);

// The first element under root, in document order, that pred accepts; null when none.
template <class Pred> pugi::xml_node findElement(const pugi::xml_node& root, Pred&& pred) {
    for (pugi::xml_node cur = root.first_child(); cur;) {
        if (cur.type() == pugi::node_element && pred(cur))
            return cur;
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != root && !cur.next_sibling())
            cur = cur.parent();
        if (!cur || cur == root)
            break;
        cur = cur.next_sibling();
    }
    return {};
}

// Calls f(node) for every element under root in document order.
template <class F> void forEachElement(const pugi::xml_node& root, F&& f) {
    findElement(root, [&](const pugi::xml_node& node) {
        f(node);
        return false;
    });
}

} // namespace akc::epub
