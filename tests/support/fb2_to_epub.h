/*
 * Converts a parsed FB2 tree into an EpubBuilder, which the caller then writes to disk. run()
 * first maps the ids of notes to the documents they will land in, then walks the bodies: blocks()
 * writes block elements and collects the table of contents, and inlines() writes the text within
 * them. The members carry state between these calls: the id map must be complete and m_file set
 * before blocks() runs, because links and contents entries are built from them.
 */
#pragma once
// An FB2 book written as EPUB the way library converters write one: one XHTML document
// per top-level section of the main body, headings by depth, poems as paragraphs
// broken by <br/>, notes as footnote asides in a notes document linked by noterefs,
// the cover, dc:title and dc:creator, and a nav document (EPUB 3) or an NCX (EPUB 2).
// A title page holds the authors, the title and the annotation when the book has one.
#include "epub_writer.h"

#include "core/text/base64.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <pugixml.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace akc::test {

class Fb2ToEpub {
public:
    // Each call works on a fresh object, so the id map and the heading counter never carry over
    // from another book.
    static EpubBuilder convert(std::string_view fb2, int version) {
        Fb2ToEpub c;
        return c.run(fb2, version);
    }

private:
    // Drops a namespace prefix, since books differ in the one they use: "l:href" and "xlink:href"
    // both give "href".
    static std::string_view local(const char* name) {
        std::string_view s(name);
        const auto colon = s.find(':');
        return colon == std::string_view::npos ? s : s.substr(colon + 1);
    }
    // The result points into the parsed document and is valid only as long as that lives; a
    // missing attribute gives an empty view.
    static std::string_view attr(const pugi::xml_node& node, std::string_view name) {
        for (auto a : node.attributes())
            if (local(a.name()) == name)
                return a.value();
        return {};
    }
    // Returns a null node when nothing matches. pugixml accepts calls on a null node, so lookups
    // can be nested without a check at each level.
    static pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
        for (auto c : node.children())
            if (c.type() == pugi::node_element && local(c.name()) == name)
                return c;
        return {};
    }
    static std::string esc(std::string_view s) { return EpubBuilder::escape(std::string(s)); }

    // Text for a player: the number a link ends with is a note mark, left out.
    static std::string plainText(const pugi::xml_node& node) {
        std::string out;
        for (auto c : node.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                std::string text = plainText(c);
                // Link text "see12" becomes "see", and a link that is just "12" vanishes. A mark
                // in brackets ends with ']' and stays; titleLabel deals with that form.
                if (local(c.name()) == "a")
                    while (!text.empty() && text.back() >= '0' && text.back() <= '9')
                        text.pop_back();
                out += text;
            }
        }
        return out;
    }
    // Makes one line out of a title's paragraphs: "Part 1" and "The Road" give "Part 1. The Road",
    // while "Who?" and "Me" give "Who? Me". The result is empty when no paragraph has text, and
    // callers test for that.
    static std::string titleLabel(const pugi::xml_node& title) {
        std::string label;
        for (auto p : title.children()) {
            if (p.type() != pugi::node_element || local(p.name()) != "p")
                continue;
            std::string text = plainText(p);
            for (auto open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
                std::size_t close = open + 1;
                while (close < text.size() && text[close] >= '0' && text[close] <= '9')
                    ++close;
                // Only digits enclosed in brackets go: for "[12]" at position 0, close stops at 3
                // and four characters are erased. "[]" and "[a]" stay.
                if (close > open + 1 && close < text.size() && text[close] == ']')
                    text.erase(open, close + 1 - open);
            }
            text = squeezeSpaces(text);
            if (text.empty())
                continue;
            if (!label.empty()) {
                const char last = label.back();
                // The ellipsis takes several bytes in UTF-8, so it is compared as a string and not
                // through `last`.
                label += (last == '.' || last == '!' || last == '?' || last == ':' || last == ';' ||
                          label.ends_with("\u2026"))
                             ? " "
                             : ". ";
            }
            label += text;
        }
        return label;
    }

    void inlines(const pugi::xml_node& node, std::string& out) {
        for (auto c : node.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += esc(c.value());
                continue;
            }
            if (c.type() != pugi::node_element)
                continue;
            const std::string_view name = local(c.name());
            if (name == "a") {
                std::string href(attr(c, "href"));
                if (href.starts_with('#')) {
                    // A note now lives in another document, so "#n1" becomes "notes.xhtml#n1". An
                    // id that is not in the map keeps its bare "#id".
                    const auto file = m_fileOfId.find(href.substr(1));
                    href = (file == m_fileOfId.end() ? std::string() : file->second) + href;
                }
                out += attr(c, "type") == "note" ? "<a epub:type=\"noteref\" href=\"" + esc(href) + "\">"
                                                 : "<a href=\"" + esc(href) + "\">";
                inlines(c, out);
                out += "</a>";
            } else if (name == "image") {
                // Just the picture's place in the text is kept; the src is the same for each one.
                out += "<img src=\"images/x.jpg\" alt=\"\"/>";
            } else {
                // Any other inline element becomes a span, so its text is not lost.
                const std::string tag = name == "emphasis" ? "em"
                                        : name == "strong" ? "strong"
                                        : name == "sub"    ? "sub"
                                        : name == "sup"    ? "sup"
                                        : name == "code"   ? "code"
                                                           : "span";
                out += "<" + tag + ">";
                inlines(c, out);
                out += "</" + tag + ">";
            }
        }
    }

    // Appends the block children of `node` to `out`. `depth` gives the heading level, `nav` is the
    // list that receives titled sections (null for none), and `notes` marks the notes body. An
    // element with a name not listed here is dropped together with its text.
    void blocks(const pugi::xml_node& node, int depth, std::string& out, std::vector<NavPoint>* nav,
                bool notes) {
        for (auto c : node.children()) {
            if (c.type() != pugi::node_element)
                continue;
            const std::string_view name = local(c.name());
            if (name == "section") {
                // Only sections directly under the notes body are notes; sections nested within
                // one remain ordinary sections.
                const bool note = notes && depth == 1;
                const std::string id = c.attribute("id").value();
                out += note ? "<aside epub:type=\"footnote\" id=\"" + esc(id) + "\">"
                            : "<section" + (id.empty() ? std::string() : " id=\"" + esc(id) + "\"") + ">";
                // An untitled section adds no entry, and its titled subsections then go into the
                // parent's list.
                std::vector<NavPoint>* inner = nav;
                // Without this an id not yet used could end up on the title of a different
                // section.
                m_headingId.clear();
                if (nav) {
                    if (const auto title = child(c, "title"); title && !titleLabel(title).empty()) {
                        // The counter runs through the whole book, so heading ids do not repeat
                        // between documents.
                        m_headingId = "t" + std::to_string(++m_titles);
                        nav->push_back({titleLabel(title), m_file + "#" + m_headingId, {}});
                        // This pointer stays good because `nav` itself gets no new entry until the
                        // recursion below has returned; a push_back before that could move the
                        // element.
                        inner = &nav->back().children;
                    }
                }
                blocks(c, depth + 1, out, inner, notes);
                out += note ? "</aside>" : "</section>";
            } else if (name == "title") {
                // HTML has no heading below h6, so depth 8 also gives h6. A title directly in a
                // body is h1, and that of a top-level section h2.
                const std::string h = "h" + std::to_string(std::min(depth, 6));
                out += "<" + h + (m_headingId.empty() ? std::string() : " id=\"" + m_headingId + "\"") + ">";
                // The id is used once, so a later title in the same section, such as a poem's,
                // does not repeat it.
                m_headingId.clear();
                bool first = true;
                for (auto p : c.children()) {
                    if (p.type() != pugi::node_element)
                        continue;
                    // A title of several paragraphs stays one heading with line breaks, so a
                    // reader does not take it for several chapters.
                    if (!first)
                        out += "<br/>";
                    first = false;
                    inlines(p, out);
                }
                out += "</" + h + ">";
            } else if (name == "p" || name == "subtitle" || name == "text-author" || name == "v" ||
                       name == "date") {
                out += "<p>";
                inlines(c, out);
                out += "</p>";
            } else if (name == "empty-line") {
                out += "<p/>";
            } else if (name == "epigraph" || name == "cite") {
                out += "<blockquote>";
                // A null list keeps titles inside quotations and poems out of the contents, and
                // the unchanged depth gives them the heading level of the section around them.
                blocks(c, depth, out, nullptr, false);
                out += "</blockquote>";
            } else if (name == "poem" || name == "annotation") {
                out += "<div>";
                blocks(c, depth, out, nullptr, false);
                out += "</div>";
            } else if (name == "stanza") {
                out += "<p>";
                // The verse lines share one paragraph, each followed by a break, the last one
                // included.
                for (auto v : c.children())
                    if (v.type() == pugi::node_element) {
                        inlines(v, out);
                        out += "<br/>";
                    }
                out += "</p>";
            } else if (name == "table") {
                out += "<table>";
                for (auto tr : c.children()) {
                    if (tr.type() != pugi::node_element)
                        continue;
                    out += "<tr>";
                    // Header cells and ordinary cells both become <td>, without their attributes.
                    for (auto td : tr.children())
                        if (td.type() == pugi::node_element) {
                            out += "<td>";
                            inlines(td, out);
                            out += "</td>";
                        }
                    out += "</tr>";
                }
                out += "</table>";
            } else if (name == "image") {
                out += "<p><img src=\"images/x.jpg\" alt=\"\"/></p>";
            }
        }
    }

    EpubBuilder run(std::string_view fb2, int version) {
        std::string text(fb2);
        // The text is converted before parsing, and encoding_utf8 below makes pugixml follow that
        // instead of the declaration, which still names the old encoding.
        if (text.find("encoding=\"windows-1251\"") != std::string::npos)
            text = cp1251ToUtf8(text);
        pugi::xml_document doc;
        // parse_ws_pcdata keeps text that is only white space. Without it the space between two
        // adjacent inline elements would be lost and their words would run together.
        if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                             pugi::encoding_utf8))
            throw std::runtime_error("not an FB2 book");
        const pugi::xml_node root = doc.document_element();
        EpubBuilder book;
        book.version = version;
        // Removes the builder's sample author, so a book without authors stays without them.
        book.authors.clear();
        const pugi::xml_node info = child(child(root, "description"), "title-info");
        std::string authorsLine;
        for (auto a : info.children()) {
            if (a.type() != pugi::node_element || local(a.name()) != "author")
                continue;
            std::string names;
            for (auto n : a.children())
                if (n.type() == pugi::node_element &&
                    (local(n.name()) == "first-name" || local(n.name()) == "middle-name" ||
                     local(n.name()) == "last-name"))
                    names += std::string(n.child_value()) + " ";
            names = squeezeSpaces(names);
            if (names.empty())
                names = squeezeSpaces(child(a, "nickname").child_value());
            if (!names.empty())
                book.authors.push_back(names);
            authorsLine += (authorsLine.empty() ? "" : ", ") + names;
        }
        book.title = squeezeSpaces(plainText(child(info, "book-title")));
        if (const auto image = child(child(info, "coverpage"), "image")) {
            // The reference has the form "#cover.jpg" and the binary's id lacks the '#', hence
            // substr(1).
            const std::string id(attr(image, "href").substr(1));
            for (auto b : root.children())
                if (local(b.name()) == "binary" && b.attribute("id").value() == id &&
                    decodeBase64(b.child_value(), book.coverBytes)) {
                    book.coverName = "images/cover.jpg";
                }
        }
        // Which document each note's id lands in.
        int bodies = 0;
        for (auto body : root.children()) {
            if (local(body.name()) != "body" || bodies++ == 0)
                continue;
            // The counter has already moved, so the second body is "body2.xhtml". The later loop
            // must form the same names, or the note links would lead nowhere.
            const std::string file = std::string(body.attribute("name").value()) == "notes"
                                         ? "notes.xhtml"
                                         : "body" + std::to_string(bodies) + ".xhtml";
            for (auto s : body.children())
                if (*s.attribute("id").value())
                    m_fileOfId[s.attribute("id").value()] = file;
        }
        // Being added first, the title page opens the spine.
        if (const auto annotation = child(info, "annotation")) {
            std::string out = "<p>" + esc(authorsLine) + "</p><p>" + esc(book.title) + "</p><div>";
            blocks(annotation, 1, out, nullptr, false);
            book.documents.push_back({"titlepage.xhtml", xhtmlDocument(out + "</div>")});
        }
        bodies = 0;
        for (auto body : root.children()) {
            if (local(body.name()) != "body")
                continue;
            if (bodies++ == 0) {
                std::string intro;
                // Title, epigraph and the like ahead of a section are gathered in `intro` and
                // become a document of their own.
                for (auto c : body.children()) {
                    if (c.type() != pugi::node_element)
                        continue;
                    if (local(c.name()) != "section") {
                        // blocks() handles the children of the node it gets, so the element is
                        // copied into an empty document to be its single child.
                        pugi::xml_document one;
                        one.append_copy(c);
                        blocks(one, 1, intro, nullptr, false);
                        continue;
                    }
                    // Set before blocks() since contents links include it. The number is the count
                    // of documents so far: with a title page the first section is part1.xhtml,
                    // without one part0.xhtml. As the count grows with each section, names do not
                    // repeat.
                    m_file = "part" + std::to_string(book.documents.size()) + ".xhtml";
                    std::string part;
                    pugi::xml_document one;
                    one.append_copy(c);
                    blocks(one, 1, part, &book.toc, false);
                    // The intro is stored before the section it precedes, so the spine keeps the
                    // order of the book.
                    if (!intro.empty()) {
                        book.documents.push_back({"intro" + std::to_string(book.documents.size()) + ".xhtml",
                                                  xhtmlDocument(intro)});
                        intro.clear();
                    }
                    book.documents.push_back({m_file, xhtmlDocument(part)});
                }
                // Covers a main body that ends with other elements or has no section at all.
                if (!intro.empty())
                    book.documents.push_back(
                        {"intro" + std::to_string(book.documents.size()) + ".xhtml", xhtmlDocument(intro)});
                continue;
            }
            const bool notes = std::string(body.attribute("name").value()) == "notes";
            m_file = notes ? "notes.xhtml" : "body" + std::to_string(bodies) + ".xhtml";
            std::string out = notes ? "<section epub:type=\"rearnotes\">" : "<section>";
            const pugi::xml_node title = child(body, "title");
            std::string label = title ? titleLabel(title) : std::string();
            // The contents entry needs some label, so an untitled body gets one chosen by its
            // name.
            if (label.empty())
                label = std::string(body.attribute("name").value()).find("comments") != std::string::npos
                            ? "Комментарии"
                            : "Примечания";
            // No list is passed, so the single notes do not fill the contents; the whole body gets
            // one entry below.
            blocks(body, 1, out, nullptr, notes);
            book.documents.push_back({m_file, xhtmlDocument(out + "</section>")});
            book.toc.push_back({label, m_file, {}});
        }
        return book;
    }

    // From the id of a note to the document that holds it, without the '#'.
    std::map<std::string, std::string> m_fileOfId;
    // Name of the document being written, used for contents links.
    std::string m_file;
    // Id waiting for the next title that blocks() writes; empty when none is due.
    std::string m_headingId;
    int m_titles = 0;
};

} // namespace akc::test
