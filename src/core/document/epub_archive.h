#pragma once
// The parts of an EPUB book's ZIP archive, read in memory (nothing is extracted to disk)
// within the bounds of epub.h, and the messages of a book that cannot be read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc::epub {

// Messages of a book that cannot be read; each names the book.
std::string quoted(std::string_view s);
[[noreturn]] void damaged(const std::string& book, const std::string& detail);
[[noreturn]] void notEpub(const std::string& book, const std::string& detail);
[[noreturn]] void protectedBook(const std::string& book, std::string_view part);
std::string megabytes(std::uint64_t bytes);

// The book's archive, read in memory with bounds on what is inflated.
class ZipBook {
public:
    // Refuses what is no ZIP archive, and names that are absolute, climb out of the book
    // or appear twice.
    ZipBook(std::string_view bytes, const std::string& book);
    ~ZipBook();
    ZipBook(const ZipBook&) = delete;
    ZipBook& operator=(const ZipBook&) = delete;

    bool has(const std::string& name) const;
    // The part's bytes; nullopt when the archive has no such part.
    std::optional<std::string> read(const std::string& name);
    // Inflates the deflated ones of these parts, in this order, on a thread of its own
    // while the caller reads the parts before them: opening a book uses two cores. The
    // bounds are checked here, before anything is inflated.
    void inflateAhead(const std::vector<std::string>& names);

private:
    class Archive;
    std::unique_ptr<Archive> m_archive;
};

} // namespace akc::epub
