#include "core/document/epub.h"

#include "core/document/epub_archive.h"
#include "core/document/epub_text.h"
#include "core/document/epub_xml.h"
#include "core/text/error.h"
#include "core/text/trim.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace akc {

namespace {

using namespace epub;

struct ManifestItem {
    std::string path;
    std::string mediaType;
    std::string properties;
};

struct NavEntry {
    std::string label;
    Target target;
    int depth = 0; // entries it is nested in
};

std::string packagePath(ZipBook& zip, const std::string& book) {
    const std::string containerName = "META-INF/container.xml";
    auto container = zip.read(containerName);
    if (!container)
        notEpub(book, "в архиве нет " + containerName);
    pugi::xml_document doc;
    if (!loadPartXml(std::move(container), doc))
        damaged(book, containerName + " не является правильным XML");
    std::string path;
    forEachElement(doc, [&](const pugi::xml_node& node) {
        if (path.empty() && localName(node) == "rootfile")
            path = attributeValue(node, "full-path");
    });
    if (path.empty())
        damaged(book, containerName + " не указывает на описание книги (OPF)");
    const auto resolved = resolveLink("", path);
    if (!resolved || resolved->path.empty())
        damaged(book, containerName + " указывает за пределы книги: " + quoted(path));
    return resolved->path;
}

// Font obfuscation lists fonts in encryption.xml too; only encrypted text is DRM.
void refuseEncrypted(ZipBook& zip, const std::string& book,
                     const std::unordered_set<std::string>& textParts) {
    pugi::xml_document doc;
    if (!loadPartXml(zip.read("META-INF/encryption.xml"), doc))
        return;
    forEachElement(doc, [&](const pugi::xml_node& data) {
        if (localName(data) != "EncryptedData")
            return;
        std::string_view algorithm, uri;
        forEachElement(data, [&](const pugi::xml_node& node) {
            if (localName(node) == "EncryptionMethod" && algorithm.empty())
                algorithm = attributeValue(node, "Algorithm");
            if (localName(node) == "CipherReference" && uri.empty())
                uri = attributeValue(node, "URI");
        });
        if (algorithm == "http://www.idpf.org/2008/embedding" ||
            algorithm == "http://ns.adobe.com/pdf/enc#RC")
            return;
        const auto target = resolveLink("", uri);
        if (target && textParts.count(target->path))
            protectedBook(book, target->path);
    });
}

std::string imageType(std::string_view bytes, std::string_view declared) {
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return "image/png";
    return declared == "image/jpeg" || declared == "image/png" ? std::string(declared) : std::string();
}

void readMetadata(const pugi::xml_node& metadata, const std::unordered_map<std::string, ManifestItem>& items,
                  ZipBook& zip, BookMetadata& out) {
    std::unordered_map<std::string, std::string> refinedRoles;
    std::string coverId;
    forEachElement(metadata, [&](const pugi::xml_node& node) {
        if (localName(node) != "meta")
            return;
        const std::string_view refines = attributeValue(node, "refines");
        if (attributeValue(node, "property") == "role" && refines.starts_with('#'))
            refinedRoles[std::string(refines.substr(1))] = squeezeSpaces(node.child_value());
        if (attributeValue(node, "name") == "cover")
            coverId = attributeValue(node, "content");
    });
    forEachElement(metadata, [&](const pugi::xml_node& node) {
        const std::string_view name = localName(node);
        if (name == "title" && out.title.empty()) {
            out.title = textOf(node);
        } else if (name == "creator") {
            std::string role(attributeValue(node, "role"));
            if (const auto refined = refinedRoles.find(node.attribute("id").value());
                refined != refinedRoles.end())
                role = refined->second;
            std::string author = textOf(node);
            if ((role.empty() || role == "aut") && !author.empty())
                out.authors.push_back(std::move(author));
        }
    });
    const ManifestItem* cover = nullptr;
    for (const auto& [id, item] : items)
        if (hasToken(item.properties, "cover-image"))
            cover = &item;
    if (!cover)
        if (const auto found = items.find(coverId); found != items.end())
            cover = &found->second;
    if (!cover)
        return;
    try {
        // A cover never stops a book from opening.
        if (auto bytes = zip.read(cover->path); bytes && !bytes->empty()) {
            out.cover.mimeType = imageType(*bytes, cover->mediaType);
            if (!out.cover.mimeType.empty())
                out.cover.bytes = std::move(*bytes);
        }
    } catch (const UserError&) {
        out.cover = {};
    }
}

// The table of contents: the EPUB 3 navigation document, else the EPUB 2 NCX.
std::vector<NavEntry> readNavigation(ZipBook& zip, const std::string& book, const ManifestItem* nav,
                                     const ManifestItem* ncx) {
    std::vector<NavEntry> entries;
    if (nav) {
        if (auto bytes = zip.read(nav->path)) {
            pugi::xml_document doc;
            loadContent(std::move(*bytes), doc, nav->path, book);
            pugi::xml_node toc;
            forEachElement(doc, [&](const pugi::xml_node& node) {
                if (!toc && localName(node) == "nav" && hasToken(epubType(node), "toc"))
                    toc = node;
            });
            const std::string folder = folderOf(nav->path);
            forEachElement(toc, [&](const pugi::xml_node& node) {
                if (localName(node) != "a")
                    return;
                auto target = resolveLink(folder, node.attribute("href").value());
                if (!target)
                    return;
                if (target->path.empty())
                    target->path = nav->path;
                entries.push_back(
                    {textOf(node), std::move(*target), std::max(0, ancestorsNamed(node, "ol", toc) - 1)});
            });
        }
    }
    if (!entries.empty() || !ncx)
        return entries;
    pugi::xml_document doc;
    if (!loadPartXml(zip.read(ncx->path), doc))
        return entries; // the navigation only adds chapters: without it, the headings
    const std::string folder = folderOf(ncx->path);
    forEachElement(doc, [&](const pugi::xml_node& point) {
        if (localName(point) != "navPoint")
            return;
        std::string label;
        std::string_view src;
        for (auto child : point.children()) {
            if (localName(child) == "navLabel")
                label = textOf(child);
            else if (localName(child) == "content")
                src = attributeValue(child, "src");
        }
        if (auto target = resolveLink(folder, src); target && !target->path.empty())
            entries.push_back({std::move(label), std::move(*target), ancestorsNamed(point, "navPoint", {})});
    });
    return entries;
}

bool isNotesDocument(const pugi::xml_node& root) {
    bool notes = false;
    forEachElement(root,
                   [&](const pugi::xml_node& node) { notes = notes || isNotesSectionType(epubType(node)); });
    return notes;
}

bool isContentType(std::string_view mediaType) {
    return mediaType.empty() || mediaType == "application/xhtml+xml" || mediaType == "text/html" ||
           mediaType == "application/xml" || mediaType == "text/xml";
}

// The package document: its manifest, and its spine in reading order (items with
// linear="no" after the rest).
struct Package {
    pugi::xml_document opf;
    std::string path;
    std::unordered_map<std::string, ManifestItem> items;
    std::vector<const ManifestItem*> spine;
    const ManifestItem* nav = nullptr;
    const ManifestItem* ncx = nullptr;
    std::unordered_set<std::string> textParts; // the package and the spine's parts
};

void readPackage(ZipBook& zip, const std::string& book, Package& out) {
    out.path = packagePath(zip, book);
    auto opfBytes = zip.read(out.path);
    if (!opfBytes)
        damaged(book, "в архиве нет описания книги " + quoted(out.path));
    if (!loadPartXml(std::move(opfBytes), out.opf) || localName(out.opf.document_element()) != "package")
        damaged(book, "описание книги " + quoted(out.path) + " не является правильным XML");
    const std::string opfFolder = folderOf(out.path);
    std::string tocId;
    std::vector<std::string> spineIds, laterIds;
    for (auto section : out.opf.document_element().children()) {
        const std::string_view name = localName(section);
        if (name == "manifest") {
            for (auto node : section.children()) {
                if (localName(node) != "item")
                    continue;
                const std::string_view href = attributeValue(node, "href");
                const auto target = resolveLink(opfFolder, href);
                if (!target || target->path.empty())
                    continue; // a resource outside the book is never read
                out.items[node.attribute("id").value()] =
                    ManifestItem{target->path, std::string(attributeValue(node, "media-type")),
                                 node.attribute("properties").value()};
            }
        } else if (name == "spine") {
            tocId = section.attribute("toc").value();
            for (auto node : section.children())
                if (localName(node) == "itemref")
                    (std::string_view(node.attribute("linear").value()) == "no" ? laterIds : spineIds)
                        .push_back(node.attribute("idref").value());
        }
    }
    spineIds.insert(spineIds.end(), laterIds.begin(), laterIds.end());
    if (spineIds.empty())
        damaged(book, "в описании книги " + quoted(out.path) + " нет списка чтения (spine)");
    for (const auto& [id, item] : out.items) {
        if (hasToken(item.properties, "nav"))
            out.nav = &item;
        if (item.mediaType == "application/x-dtbncx+xml" && (!out.ncx || id == tocId))
            out.ncx = &item;
    }
    out.textParts.insert(out.path);
    for (const auto& id : spineIds) {
        const auto found = out.items.find(id);
        if (found == out.items.end())
            damaged(book, "в списке чтения есть " + quoted(id) + ", которого нет в описании книги");
        out.spine.push_back(&found->second);
        out.textParts.insert(found->second.path);
    }
}

// The spine's content documents written to lines, and where things landed.
struct Contents {
    Lines notes; // footnotes taken out of the text
    std::unordered_map<std::string, Place> places;
    std::unordered_map<std::string, std::size_t> documentStarts;
    std::vector<Heading> headings;
    bool notesStarted = false; // a notes document opened the notes part
};

void writeContents(ZipBook& zip, const std::string& book, const std::vector<const ManifestItem*>& spine,
                   const std::unordered_set<std::string>& wanted, Lines& lines, Contents& out) {
    ContentWriter writer(lines, out.notes, wanted, out.places, out.headings);
    std::vector<std::string> contentParts;
    for (const ManifestItem* item : spine)
        if (isContentType(item->mediaType))
            contentParts.push_back(item->path);
    zip.inflateAhead(contentParts);
    std::unordered_set<std::string> read;
    for (const ManifestItem* item : spine) {
        if (!read.insert(item->path).second)
            continue; // listed twice: read once
        if (!zip.has(item->path))
            damaged(book, "в архиве нет части " + quoted(item->path) + " из списка чтения");
        if (!isContentType(item->mediaType))
            continue; // a picture page: no text
        auto content = zip.read(item->path);
        pugi::xml_document doc;
        loadContent(std::move(*content), doc, item->path, book);
        out.documentStarts.emplace(item->path, lines.size());
        // The first notes document opens the notes part as "<body name="notes">" does.
        const bool notesDocument = isNotesDocument(doc);
        if (!out.notesStarted && notesDocument) {
            lines.emplace_back("notes");
            out.notesStarted = true;
        }
        const pugi::xml_node body = firstElement(doc, "body");
        writer.write(body ? body : doc.document_element(), item->path, notesDocument);
    }
}

// Footnotes taken out of the text go after it, under a heading of their own; the
// chapters are the navigation's entries (else the headings) at their lines.
void placeNotesAndChapters(const std::vector<NavEntry>& entries, Contents& contents, EpubBook& out) {
    Lines& lines = out.workLines;
    std::size_t notesBase = lines.size();
    struct Found {
        std::size_t line;
        std::string title;
        int depth;
    };
    std::vector<Found> found;
    const bool notesChapter = !contents.notes.empty() && !contents.notesStarted;
    if (!contents.notes.empty()) {
        if (notesChapter) {
            found.push_back({lines.size(), std::string(kEpubNotesTitle), 0});
            lines.emplace_back("notes");
            lines.insert(lines.end(), 2, std::string());
            lines.push_back("    " + std::string(kEpubNotesTitle));
            lines.insert(lines.end(), 3, std::string());
        }
        notesBase = lines.size();
        lines.insert(lines.end(), std::make_move_iterator(contents.notes.begin()),
                     std::make_move_iterator(contents.notes.end()));
    }
    auto lineOf = [&](const Place& place) { return place.inNotes ? notesBase + place.line : place.line; };
    for (const auto& entry : entries) {
        const auto start = contents.documentStarts.find(entry.target.path);
        if (start == contents.documentStarts.end() || entry.label.empty())
            continue; // a part that is not read
        std::size_t line = start->second;
        if (!entry.target.fragment.empty())
            if (const auto place = contents.places.find(entry.target.path + '#' + entry.target.fragment);
                place != contents.places.end())
                line = lineOf(place->second);
        found.push_back({line, entry.label, entry.depth});
    }
    // A navigation that leads nowhere in the text is as good as none.
    if (found.size() == (notesChapter ? 1u : 0u))
        for (auto& heading : contents.headings)
            found.push_back({lineOf(heading.place), std::move(heading.title), 0});
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.line < b.line; });
    for (Found& f : found) {
        out.info.chapters.push_back({std::move(f.title), 0, f.depth});
        out.chapterStarts.push_back({f.line, 0});
    }
}

} // namespace

EpubBook readEpubBook(std::string_view bytes, const std::string& book) {
    ZipBook zip(bytes, book);
    Package package;
    readPackage(zip, book, package);
    refuseEncrypted(zip, book, package.textParts);

    EpubBook out;
    const pugi::xml_node root = package.opf.document_element();
    const pugi::xml_node metadata =
        root.child("metadata") ? root.child("metadata") : firstElement(root, "metadata");
    readMetadata(metadata, package.items, zip, out.info.metadata);
    const std::vector<NavEntry> entries = readNavigation(zip, book, package.nav, package.ncx);

    std::unordered_set<std::string> wanted;
    for (const auto& entry : entries)
        if (!entry.target.fragment.empty())
            wanted.insert(entry.target.path + '#' + entry.target.fragment);
    Contents contents;
    writeContents(zip, book, package.spine, wanted, out.workLines, contents);
    placeNotesAndChapters(entries, contents, out);
    return out;
}

} // namespace akc
