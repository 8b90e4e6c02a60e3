/*
 * Builds EPUB archives in memory and writes them to disk. EpubBuilder turns its fields into a list
 * of ZipPart values in parts(), and write() hands that list to writeZip, which can also be used
 * alone for any other archive. The builder's fields hold plain text that is escaped while the XML
 * is put together, except document bodies, extraManifest and coverName, which go in as they are.
 * patchBytes works afterwards on the finished file.
 */
#pragma once
// EPUB books for the tests: a ZIP written through libzip from named parts, a small
// book builder (EPUB 2 with an NCX or EPUB 3 with a nav document), and patches of the
// archive's bytes for what libzip itself would not write (a duplicate name).
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace akc::test {

struct ZipPart {
    std::string name;
    std::string bytes;
    bool stored = false; // no compression (the mimetype part is always stored)
};

// Parts are stored in the order given. A name that occurs twice makes zip_file_add fail and so
// throws; such an archive has to be made by renaming a part with patchBytes after writing.
inline void writeZip(const std::string& path, const std::vector<ZipPart>& parts) {
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open failed");
    for (const auto& part : parts) {
        // The last argument 0 leaves the buffer with the caller: libzip keeps a pointer and reads
        // the bytes during zip_close, so `parts` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, part.bytes.data(), part.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to us and has to be freed here.
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("zip_file_add failed: " + part.name);
        }
        if (part.stored || part.name == "mimetype")
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The archive is really written here. When closing fails the handle stays open, so it is
    // discarded to release it.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("zip_close failed");
    }
}

// A file that cannot be opened gives an empty string, not an exception.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every occurrence of `from` in the file becomes `to` (same length): renames a part
// in both the local header and the central directory.
inline void patchBytes(const std::string& path, const std::string& from, const std::string& to) {
    // The ZIP directory records offsets and sizes, and a change of length would shift everything
    // behind the patch.
    if (from.size() != to.size())
        throw std::logic_error("patch must keep the length");
    std::string bytes = readBytes(path);
    // The search goes on behind the replacement, so a `to` that contains `from` is not matched
    // again. It compares raw bytes anywhere in the file, so choose a `from` that occurs in the
    // part's name and nowhere else.
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    writeBytes(path, bytes);
}

// A content document with the XHTML and EPUB namespaces.
inline std::string xhtmlDocument(const std::string& body, const std::string& title = "Глава") {
    // Both arguments are inserted as markup, so the caller escapes any plain text in them.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
           "<head><title>" +
           title + "</title><style>p { margin: 0 }</style></head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

struct EpubDocument {
    // Serves as both the part's name and the manifest href.
    std::string name; // under OEBPS/
    std::string bytes;
    // False writes linear="no" on the spine entry: the document stays in the book but outside the
    // main reading order.
    bool linear = true;
};

struct NavPoint {
    std::string label;
    std::string href; // relative to OEBPS/
    std::vector<NavPoint> children;
};

// A book the way converters write one: mimetype, container, OEBPS/content.opf.
struct EpubBuilder {
    int version = 3;
    std::string title = "Книга";
    std::vector<std::string> authors = {"Автор Книги"};
    std::vector<EpubDocument> documents; // the spine, in order
    std::vector<NavPoint> toc;           // empty: no navigation at all
    std::string coverName;               // under OEBPS/, with coverBytes
    std::string coverBytes;
    // Raw <item> elements put ahead of the generated ones. Their ids must differ from d0, d1 and
    // so on, and from cover, nav and ncx.
    std::string extraManifest;
    std::vector<ZipPart> extraParts;
    bool stored = false; // every part without compression (quick to write)

    // Good for element text and for attributes in double quotes; the single quote is left alone,
    // so do not use it to delimit an attribute.
    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (c == '"')
                out += "&quot;";
            else
                out += c;
        }
        return out;
    }

    std::string navList(const std::vector<NavPoint>& points) const {
        std::string out = "<ol>";
        for (const auto& p : points) {
            out += "<li><a href=\"" + escape(p.href) + "\">" + escape(p.label) + "</a>";
            // A point without children gets no list, because a nav document does not allow an
            // empty <ol>.
            if (!p.children.empty())
                out += navList(p.children);
            out += "</li>";
        }
        return out + "</ol>";
    }

    // Numbers the points in reading order through the shared counter: A with a child B, followed
    // by C, become np1, np2 and np3. The number is taken before the recursion moves the counter
    // on.
    std::string ncxPoints(const std::vector<NavPoint>& points, int& order) const {
        std::string out;
        for (const auto& p : points) {
            const int n = ++order;
            out += "<navPoint id=\"np" + std::to_string(n) + "\" playOrder=\"" + std::to_string(n) +
                   "\"><navLabel><text>" + escape(p.label) + "</text></navLabel><content src=\"" +
                   escape(p.href) + "\"/>" + ncxPoints(p.children, order) + "</navPoint>";
        }
        return out;
    }

    std::vector<ZipPart> parts() const {
        std::vector<ZipPart> parts;
        // EPUB wants this part first in the archive and uncompressed, so that the file type can be
        // read at a fixed place.
        parts.push_back({"mimetype", "application/epub+zip", true});
        parts.push_back(
            {"META-INF/container.xml",
             "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
             "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
             "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>\n"});
        std::string metadata = "<dc:title>" + escape(title) + "</dc:title><dc:language>ru</dc:language>";
        // EPUB 3 states the role in a separate meta that refers to the creator's id (a0, a1 and so
        // on); EPUB 2 has an attribute for it.
        for (std::size_t i = 0; i < authors.size(); ++i)
            metadata += version == 3 ? "<dc:creator id=\"a" + std::to_string(i) + "\">" + escape(authors[i]) +
                                           "</dc:creator><meta refines=\"#a" + std::to_string(i) +
                                           "\" property=\"role\" scheme=\"marc:relators\">aut</meta>"
                                     : "<dc:creator opf:role=\"aut\">" + escape(authors[i]) + "</dc:creator>";
        std::string manifest = extraManifest, spine;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            // The id ties the manifest item to its spine entry, and the spine follows the order of
            // `documents`.
            const std::string id = "d" + std::to_string(i);
            manifest += "<item id=\"" + id + "\" href=\"" + escape(documents[i].name) +
                        "\" media-type=\"application/xhtml+xml\"/>";
            spine += "<itemref idref=\"" + id + "\"" + (documents[i].linear ? "" : " linear=\"no\"") + "/>";
            parts.push_back({"OEBPS/" + documents[i].name, documents[i].bytes});
        }
        if (!coverName.empty()) {
            manifest += "<item id=\"cover\" href=\"" + coverName + "\" media-type=\"image/jpeg\"" +
                        (version == 3 ? " properties=\"cover-image\"" : "") + "/>";
            // EPUB 2 has no cover-image property, so the cover is found through this meta, whose
            // content is the manifest id.
            if (version == 2)
                metadata += "<meta name=\"cover\" content=\"cover\"/>";
            parts.push_back({"OEBPS/" + coverName, coverBytes});
        }
        std::string spineAttributes;
        if (!toc.empty() && version == 3) {
            manifest += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                        "properties=\"nav\"/>";
            parts.push_back({"OEBPS/nav.xhtml", xhtmlDocument("<nav epub:type=\"toc\"><h1>Содержание</h1>" +
                                                                  navList(toc) + "</nav>",
                                                              "Содержание")});
        } else if (!toc.empty()) {
            manifest += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
            // The EPUB 2 spine names the NCX by its manifest id; an EPUB 3 reader finds the nav
            // document by its property instead.
            spineAttributes = " toc=\"ncx\"";
            int order = 0;
            parts.push_back(
                {"OEBPS/toc.ncx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
                                  "<head/><docTitle><text>" +
                                      escape(title) + "</text></docTitle><navMap>" + ncxPoints(toc, order) +
                                      "</navMap></ncx>\n"});
        }
        // Written last of the generated parts, since documents, cover and navigation have all
        // added to the manifest, metadata or spine by now.
        parts.push_back(
            {"OEBPS/content.opf",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
             "version=\"" +
                 std::string(version == 3 ? "3.0" : "2.0") +
                 "\" unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                 "xmlns:opf=\"http://www.idpf.org/2007/opf\">" +
                 metadata + "</metadata><manifest>" + manifest + "</manifest><spine" + spineAttributes + ">" +
                 spine + "</spine></package>\n"});
        parts.insert(parts.end(), extraParts.begin(), extraParts.end());
        // The book's flag can just switch compression off: a part already marked as stored remains
        // so.
        for (auto& part : parts)
            part.stored = part.stored || stored;
        return parts;
    }

    // The temporary list lives until writeZip returns, which covers the time libzip needs its
    // buffers.
    void write(const std::string& path) const { writeZip(path, parts()); }
};

} // namespace akc::test
