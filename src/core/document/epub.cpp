#include "core/document/epub.h"

#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/normalise.h"
#include "core/text/trim.h"

#include <gumbo.h>
#include <libdeflate.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace akc {

namespace {

std::string quoted(std::string_view s) {
    return "«" + std::string(s) + "»";
}

[[noreturn]] void damaged(const std::string& book, const std::string& detail) {
    throw UserError("Книга " + book + " повреждена: " + detail + ".");
}

[[noreturn]] void notEpub(const std::string& book, const std::string& detail) {
    throw UserError("Файл " + book + " не является книгой EPUB: " + detail + ".");
}

[[noreturn]] void protectedBook(const std::string& book, std::string_view part) {
    throw UserError("Книга " + book + " защищена от копирования (DRM): часть " + quoted(part) +
                    " зашифрована, прочитать книгу нельзя.");
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " МБ";
}

// A name we accept in the archive: relative, with "/" between folders, never climbing
// out of the book. Nothing is extracted, but a name is also what links resolve to.
bool safeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t from = 0;
    while (from <= name.size()) {
        std::size_t slash = name.find('/', from);
        if (slash == std::string_view::npos)
            slash = name.size();
        if (name.substr(from, slash - from) == "..")
            return false;
        from = slash + 1;
    }
    return true;
}

// The book's archive, read in memory with bounds on what is inflated.
class ZipBook {
public:
    ZipBook(std::string_view bytes, const std::string& book) : m_book(book), m_archiveBytes(bytes.size()) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        zip_error_fini(&error);
        if (!m_zip) {
            if (source)
                zip_source_free(source);
            notEpub(book, "это не ZIP-архив");
        }
        const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(m_zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (!raw)
                damaged(book, "оглавление архива не читается");
            const std::string_view name(raw);
            if (name.ends_with('/'))
                continue; // a folder
            if (!safeEntryName(name))
                damaged(book, "недопустимое имя в архиве " + quoted(name) +
                                  " (абсолютный путь, \"..\" или обратная косая черта)");
            if (!m_entries.emplace(std::string(name), static_cast<zip_uint64_t>(i)).second)
                damaged(book, "часть " + quoted(name) + " встречается в архиве дважды");
        }
    }
    ZipBook(const ZipBook&) = delete;
    ZipBook& operator=(const ZipBook&) = delete;

    bool has(const std::string& name) const { return m_entries.count(name) != 0; }

    // The part's bytes; nullopt when the archive has no such part.
    std::optional<std::string> read(const std::string& name) {
        if (auto ahead = takeInflatedAhead(name))
            return ahead;
        const auto found = m_entries.find(name);
        if (found == m_entries.end())
            return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip.get(), found->second, 0, &stat) != 0)
            damaged(m_book, "часть " + quoted(name) + " не читается");
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            protectedBook(m_book, name);
        const std::uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kEpubMaxPartBytes)
            tooBig(name);
        constexpr zip_uint64_t kWhole =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        if ((stat.valid & kWhole) == kWhole && stat.comp_method == ZIP_CM_DEFLATE)
            return inflateWhole(name, found->second, stat);
        std::string out;
        if (stat.valid & ZIP_STAT_SIZE)
            out.reserve(stat.size);
        zip_file_t* file = zip_fopen_index(m_zip.get(), found->second, 0);
        if (!file)
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                zip_fclose(file);
                damaged(m_book, "часть " + quoted(name) + " не распаковывается");
            }
            if (n == 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
            m_inflated += static_cast<std::uint64_t>(n);
            const bool bomb = out.size() > kEpubRatioFloorBytes &&
                              out.size() > kEpubMaxInflationRatio * std::max<std::uint64_t>(packed, 1);
            if (out.size() > kEpubMaxPartBytes || bomb || m_inflated > kEpubMaxBookBytes) {
                zip_fclose(file);
                if (out.size() > kEpubMaxPartBytes)
                    tooBig(name);
                if (bomb)
                    bombDamaged(name);
                damaged(m_book, "всё распакованное больше " + megabytes(kEpubMaxBookBytes));
            }
        }
        zip_fclose(file);
        return out;
    }

    // Inflates the deflated ones of these parts, in this order, on a thread of its own
    // while the caller reads the parts before them: opening a book uses two cores. The
    // bounds are checked here, before anything is inflated.
    void inflateAhead(const std::vector<std::string>& names) {
        auto ahead = std::make_unique<InflatingAhead>();
        for (const std::string& name : names) {
            const auto found = m_entries.find(name);
            if (found == m_entries.end() || ahead->parts.count(name))
                continue;
            zip_stat_t stat;
            zip_stat_init(&stat);
            constexpr zip_uint64_t kWhole =
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            if (zip_stat_index(m_zip.get(), found->second, 0, &stat) != 0 ||
                (stat.valid & kWhole) != kWhole || stat.comp_method != ZIP_CM_DEFLATE ||
                ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE))
                continue; // read as before, when asked for
            checkBounds(name, stat.size, stat.comp_size);
            m_inflated += stat.size;
            auto& part = ahead->parts[name];
            part.packed = readPacked(name, found->second, stat.comp_size);
            part.size = stat.size;
            part.crc = stat.crc;
            ahead->order.push_back(&part);
        }
        if (ahead->order.empty())
            return;
        m_ahead = std::move(ahead);
        m_ahead->worker = std::thread([state = m_ahead.get()] { state->run(); });
    }

private:
    // A deflated part inflated in one call into a buffer of its stated size: the
    // archive's own inflation through small reads costs half of opening a book. The
    // stated size is checked against the bounds first, and nothing can inflate past it.
    std::string inflateWhole(const std::string& name, zip_uint64_t index, const zip_stat_t& stat) {
        checkBounds(name, stat.size, stat.comp_size);
        const std::string packedBytes = readPacked(name, index, stat.comp_size);
        if (!m_inflater)
            m_inflater.reset(libdeflate_alloc_decompressor());
        std::optional<std::string> out = inflate(m_inflater.get(), packedBytes, stat.size, stat.crc);
        if (!out)
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        m_inflated += out->size();
        return std::move(*out);
    }

    std::string readPacked(const std::string& name, zip_uint64_t index, zip_uint64_t size) {
        if (size > m_archiveBytes) // a size the archive states but cannot hold
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        std::string packedBytes(size, '\0');
        zip_file_t* file = zip_fopen_index(m_zip.get(), index, ZIP_FL_COMPRESSED);
        if (!file)
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        const zip_int64_t n = zip_fread(file, packedBytes.data(), packedBytes.size());
        zip_fclose(file);
        if (n < 0 || static_cast<zip_uint64_t>(n) != size)
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        return packedBytes;
    }

    // Exactly `size` bytes with the stated CRC, or nothing.
    static std::optional<std::string> inflate(libdeflate_decompressor* inflater, std::string_view packedBytes,
                                              std::uint64_t size, std::uint32_t crc) {
        if (!inflater)
            throw std::bad_alloc();
        std::string out(size, '\0');
        std::size_t written = 0;
        const libdeflate_result r = libdeflate_deflate_decompress(
            inflater, packedBytes.data(), packedBytes.size(), out.data(), out.size(), &written);
        if (r != LIBDEFLATE_SUCCESS || written != out.size() ||
            libdeflate_crc32(0, out.data(), out.size()) != crc)
            return std::nullopt;
        return out;
    }

    // What a part may inflate to: its own limit, its ratio to the packed size, the book's.
    void checkBounds(const std::string& name, std::uint64_t size, std::uint64_t packed) const {
        if (size > kEpubMaxPartBytes)
            tooBig(name);
        if (size > kEpubRatioFloorBytes && size > kEpubMaxInflationRatio * std::max<std::uint64_t>(packed, 1))
            bombDamaged(name);
        if (m_inflated + size > kEpubMaxBookBytes)
            damaged(m_book, "всё распакованное больше " + megabytes(kEpubMaxBookBytes));
    }
    [[noreturn]] void bombDamaged(const std::string& name) const {
        damaged(m_book, "часть " + quoted(name) + " при распаковке больше своего сжатого размера " +
                            "более чем в " + std::to_string(kEpubMaxInflationRatio) + " раз (ZIP-бомба)");
    }

    [[noreturn]] void tooBig(const std::string& name) const {
        throw UserError("Книга " + m_book + " не открыта: часть " + quoted(name) + " больше " +
                        megabytes(kEpubMaxPartBytes) + " после распаковки.");
    }

    const std::string& m_book;
    std::uint64_t m_archiveBytes;
    struct Discard {
        void operator()(zip_t* zip) const { zip_discard(zip); }
    };
    std::unique_ptr<zip_t, Discard> m_zip;
    std::unordered_map<std::string, zip_uint64_t> m_entries;
    std::uint64_t m_inflated = 0;
    struct FreeInflater {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    std::unique_ptr<libdeflate_decompressor, FreeInflater> m_inflater;

    struct AheadPart {
        std::string packed;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
        std::promise<std::optional<std::string>> inflated;
        bool taken = false;
    };
    struct InflatingAhead {
        std::unordered_map<std::string, AheadPart> parts;
        std::vector<AheadPart*> order;
        std::atomic<bool> stop{false};
        std::thread worker;
        void run() {
            std::unique_ptr<libdeflate_decompressor, FreeInflater> inflater(libdeflate_alloc_decompressor());
            for (AheadPart* part : order) {
                if (stop)
                    break;
                try {
                    part->inflated.set_value(inflate(inflater.get(), part->packed, part->size, part->crc));
                } catch (...) {
                    part->inflated.set_exception(std::current_exception());
                }
                std::string().swap(part->packed);
            }
        }
        ~InflatingAhead() {
            stop = true;
            if (worker.joinable())
                worker.join();
        }
    };
    std::unique_ptr<InflatingAhead> m_ahead;

    std::optional<std::string> takeInflatedAhead(const std::string& name) {
        if (!m_ahead)
            return std::nullopt;
        const auto found = m_ahead->parts.find(name);
        if (found == m_ahead->parts.end() || found->second.taken)
            return std::nullopt;
        found->second.taken = true;
        std::optional<std::string> out = found->second.inflated.get_future().get();
        if (!out)
            damaged(m_book, "часть " + quoted(name) + " не распаковывается");
        return out;
    }
};

// ---- names and links ----

std::string_view localName(const char* name) {
    const std::string_view s(name);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

std::string_view localName(const pugi::xml_node& node) {
    return localName(node.name());
}

// An attribute by its local name (opf:role and role alike).
std::string_view attributeValue(const pugi::xml_node& node, std::string_view name) {
    for (auto attr : node.attributes())
        if (localName(attr.name()) == name)
            return attr.value();
    return {};
}

// The epub:type attribute: the HTML type attribute of a link or a list is not it.
std::string_view epubType(const pugi::xml_node& node) {
    for (auto attr : node.attributes()) {
        const std::string_view name(attr.name());
        if (name.size() > 5 && name.ends_with(":type"))
            return attr.value();
    }
    return {};
}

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

std::string folderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Target {
    std::string path;     // the part in the archive
    std::string fragment; // the anchor, empty for the part's start
};

// A link from a part in `folder` to another part of the book; nullopt for a link out of
// the book (another site, an absolute path, climbing above the root).
std::optional<Target> resolveLink(std::string_view folder, std::string_view href) {
    Target target;
    const auto hash = href.find('#');
    if (hash != std::string_view::npos) {
        target.fragment = std::string(href.substr(hash + 1));
        href = href.substr(0, hash);
    }
    const auto colon = href.find(':');
    if (colon != std::string_view::npos && href.find('/') > colon)
        return std::nullopt; // a scheme: http:, mailto:
    if (href.starts_with('/'))
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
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
    if (decoded.empty() && !folder.empty())
        target.path.clear(); // "#id": the caller's own part
    return target;
}

// ---- XML and HTML ----

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The encoding the XML declaration names, lower-cased; empty when none.
std::string declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml"))
        return {};
    const auto end = bytes.substr(0, 512).find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view decl = bytes.substr(0, end);
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const auto close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos)
        return {};
    return lowerAscii(decl.substr(i + 1, close - i - 1));
}

// The document as UTF-8, by its byte-order mark or the encoding its XML declaration
// names; false for an encoding we do not know or bytes it does not define.
bool xmlAsUtf8(std::string&& owned, std::string& text) {
    const std::string_view bytes = owned;
    const bool le = bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("<\0?\0", 4));
    const bool be = bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0<\0?", 4));
    if (le || be) {
        if (!charsetToUtf8(bytes,
                           bytes.starts_with("\xFF") || bytes.starts_with("\xFE") ? "UTF-16"
                           : le                                                   ? "UTF-16LE"
                                                                                  : "UTF-16BE",
                           text))
            return false;
        if (text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        return true;
    }
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view body = bom ? bytes.substr(3) : bytes;
    const std::string name = declaredEncoding(body);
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

// An entity XML does not define by itself (&nbsp; and the other HTML names): the
// document is HTML rather than XML, whatever pugixml forgave.
bool hasUndefinedEntity(std::string_view text) {
    static constexpr std::string_view kNamed[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        const std::string_view rest = text.substr(i + 1, 12);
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

bool parseXml(const std::string& text, pugi::xml_document& doc) {
    return static_cast<bool>(doc.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8));
}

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
            for (unsigned i = element.children.length; i-- > 0;)
                stack.emplace_back(static_cast<const GumboNode*>(element.children.data[i]), copy);
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            parent.append_child(pugi::node_pcdata).set_value(node->v.text.text);
            break;
        default:
            break;
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

pugi::xml_node firstElement(const pugi::xml_node& root, std::string_view name) {
    for (pugi::xml_node cur = root.first_child(); cur;) {
        if (cur.type() == pugi::node_element && localName(cur) == name)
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
    for (pugi::xml_node cur = root.first_child(); cur;) {
        if (cur.type() == pugi::node_element)
            f(cur);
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
}

std::string textOf(const pugi::xml_node& node) {
    std::string out;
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

// ---- the text ----

// Where a place in the text is: in the book's lines or among the notes taken out of it.
struct Place {
    bool inNotes = false;
    std::size_t line = 0;
};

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

struct Heading {
    std::string title;
    Place place;
};

// One content document's body to lines. Footnote asides of an ordinary document go to
// the notes (where FB2 keeps its notes: after the book); everything else where it stands.
class ContentWriter {
public:
    ContentWriter(Lines& lines, Lines& notes, const std::unordered_set<std::string>& wanted,
                  std::unordered_map<std::string, Place>& places, std::vector<Heading>& headings)
        : m_main(lines), m_notes(notes), m_wanted(wanted), m_places(places), m_headings(headings) {}

    // keepNotes: a notes document, whose footnotes stay where they are.
    void write(const pugi::xml_node& body, const std::string& path, bool keepNotes) {
        m_path = &path;
        m_keepNotes = keepNotes;
        walk(body, m_main, false);
    }
    TextOut& out() { return m_main; }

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

// ---- the package ----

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

// Ancestors of node named name, up to (not counting) stop.
int ancestorsNamed(pugi::xml_node node, std::string_view name, const pugi::xml_node& stop) {
    int n = 0;
    for (node = node.parent(); node && node != stop; node = node.parent())
        n += localName(node) == name;
    return n;
}

// A part of the package (container, package document, NCX) as XML.
bool loadPartXml(std::optional<std::string>&& bytes, pugi::xml_document& doc) {
    std::string text;
    return bytes && xmlAsUtf8(std::move(*bytes), text) && parseXml(text, doc);
}

// How deep the elements of an HTML text nest at most, counting the elements that must
// be closed. The HTML parser takes time that grows faster than the depth.
std::size_t htmlNestingDepth(std::string_view text) {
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
        if (i == nameStart)
            continue;
        const std::string name = lowerAscii(text.substr(nameStart, i - nameStart));
        if (std::find(std::begin(kNeverOpen), std::end(kNeverOpen), name) != std::end(kNeverOpen))
            continue;
        const std::size_t gt = text.find('>', i);
        if (closing)
            depth -= depth > 0;
        else if (gt == std::string_view::npos || text[gt - 1] != '/')
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

constexpr std::size_t kMaxHtmlDepth = 1000;

// A content document: XML, or HTML when it is not well-formed XML.
void loadContent(std::string&& bytes, pugi::xml_document& doc, const std::string& path,
                 const std::string& book) {
    std::string text;
    if (!xmlAsUtf8(std::move(bytes), text))
        damaged(book, "часть " + quoted(path) + " в кодировке, которую программа не знает");
    if (!hasUndefinedEntity(text) && parseXml(text, doc))
        return;
    doc.reset();
    if (htmlNestingDepth(text) > kMaxHtmlDepth)
        damaged(book, "часть " + quoted(path) +
                          " не является правильным XML, а как HTML её элементы вложены " + "глубже " +
                          std::to_string(kMaxHtmlDepth) + " уровней");
    htmlToXml(text, doc);
}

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

} // namespace

EpubBook readEpubBook(std::string_view bytes, const std::string& book) {
    ZipBook zip(bytes, book);
    const std::string opfPath = packagePath(zip, book);
    auto opfBytes = zip.read(opfPath);
    if (!opfBytes)
        damaged(book, "в архиве нет описания книги " + quoted(opfPath));
    pugi::xml_document opf;
    if (!loadPartXml(std::move(opfBytes), opf) || localName(opf.document_element()) != "package")
        damaged(book, "описание книги " + quoted(opfPath) + " не является правильным XML");
    const pugi::xml_node package = opf.document_element();

    // The manifest and the spine: reading order, items with linear="no" after the rest.
    const std::string opfFolder = folderOf(opfPath);
    std::unordered_map<std::string, ManifestItem> items;
    const ManifestItem* nav = nullptr;
    const ManifestItem* ncx = nullptr;
    std::string tocId;
    std::vector<std::string> spineIds, laterIds;
    for (auto section : package.children()) {
        const std::string_view name = localName(section);
        if (name == "manifest") {
            for (auto node : section.children()) {
                if (localName(node) != "item")
                    continue;
                const std::string_view href = attributeValue(node, "href");
                const auto target = resolveLink(opfFolder, href);
                if (!target || target->path.empty())
                    continue; // a resource outside the book is never read
                items[node.attribute("id").value()] =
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
        damaged(book, "в описании книги " + quoted(opfPath) + " нет списка чтения (spine)");
    for (const auto& [id, item] : items) {
        if (hasToken(item.properties, "nav"))
            nav = &item;
        if (item.mediaType == "application/x-dtbncx+xml" && (!ncx || id == tocId))
            ncx = &item;
    }
    std::vector<const ManifestItem*> spine;
    std::unordered_set<std::string> textParts{opfPath};
    for (const auto& id : spineIds) {
        const auto found = items.find(id);
        if (found == items.end())
            damaged(book, "в списке чтения есть " + quoted(id) + ", которого нет в описании книги");
        spine.push_back(&found->second);
        textParts.insert(found->second.path);
    }
    refuseEncrypted(zip, book, textParts);

    EpubBook out;
    const pugi::xml_node metadata =
        package.child("metadata") ? package.child("metadata") : firstElement(package, "metadata");
    readMetadata(metadata, items, zip, out.info.metadata);
    const std::vector<NavEntry> entries = readNavigation(zip, book, nav, ncx);

    std::unordered_set<std::string> wanted;
    for (const auto& entry : entries)
        if (!entry.target.fragment.empty())
            wanted.insert(entry.target.path + '#' + entry.target.fragment);
    std::unordered_map<std::string, Place> places;
    std::unordered_map<std::string, std::size_t> documentStarts;
    std::vector<Heading> headings;
    Lines& lines = out.workLines;
    Lines notes;
    ContentWriter writer(lines, notes, wanted, places, headings);
    bool notesStarted = false;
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
        documentStarts.emplace(item->path, lines.size());
        // The first notes document opens the notes part as "<body name="notes">" does.
        const bool notesDocument = isNotesDocument(doc);
        if (!notesStarted && notesDocument) {
            lines.emplace_back("notes");
            notesStarted = true;
        }
        const pugi::xml_node body = firstElement(doc, "body");
        writer.write(body ? body : doc.document_element(), item->path, notesDocument);
    }

    // Footnotes taken out of the text: after it, under a heading of their own.
    std::size_t notesBase = lines.size();
    struct Found {
        std::size_t line;
        std::string title;
        int depth;
    };
    std::vector<Found> found;
    if (!notes.empty()) {
        if (!notesStarted) {
            found.push_back({lines.size(), std::string(kEpubNotesTitle), 0});
            lines.emplace_back("notes");
            lines.insert(lines.end(), 2, std::string());
            lines.push_back("    " + std::string(kEpubNotesTitle));
            lines.insert(lines.end(), 3, std::string());
        }
        notesBase = lines.size();
        lines.insert(lines.end(), std::make_move_iterator(notes.begin()),
                     std::make_move_iterator(notes.end()));
    }
    auto lineOf = [&](const Place& place) { return place.inNotes ? notesBase + place.line : place.line; };
    for (const auto& entry : entries) {
        const auto start = documentStarts.find(entry.target.path);
        if (start == documentStarts.end() || entry.label.empty())
            continue; // a part that is not read
        std::size_t line = start->second;
        if (!entry.target.fragment.empty())
            if (const auto place = places.find(entry.target.path + '#' + entry.target.fragment);
                place != places.end())
                line = lineOf(place->second);
        found.push_back({line, entry.label, entry.depth});
    }
    // A navigation that leads nowhere in the text is as good as none.
    if (found.size() == (notes.empty() || notesStarted ? 0u : 1u))
        for (auto& heading : headings)
            found.push_back({lineOf(heading.place), std::move(heading.title), 0});
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.line < b.line; });
    for (Found& f : found) {
        out.info.chapters.push_back({std::move(f.title), 0, f.depth});
        out.chapterStarts.push_back({f.line, 0});
    }
    return out;
}

} // namespace akc
