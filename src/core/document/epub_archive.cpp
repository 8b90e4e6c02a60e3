#include "core/document/epub_archive.h"

#include "core/document/epub_limits.h"
#include "core/text/error.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <unordered_map>
#include <utility>

namespace akc::epub {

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

namespace {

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

} // namespace

class ZipBook::Archive {
public:
    Archive(std::string_view bytes, const std::string& book) : m_book(book), m_archiveBytes(bytes.size()) {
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

    bool has(const std::string& name) const { return m_entries.count(name) != 0; }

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

ZipBook::ZipBook(std::string_view bytes, const std::string& book)
    : m_archive(std::make_unique<Archive>(bytes, book)) {}
ZipBook::~ZipBook() = default;

bool ZipBook::has(const std::string& name) const {
    return m_archive->has(name);
}

std::optional<std::string> ZipBook::read(const std::string& name) {
    return m_archive->read(name);
}

void ZipBook::inflateAhead(const std::vector<std::string>& names) {
    m_archive->inflateAhead(names);
}

} // namespace akc::epub
