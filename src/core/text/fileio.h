#pragma once
// Whole-file reading and safe writing. A write goes to a temporary file in the same
// folder which is then renamed over the target, so a failed write never destroys
// the file that was there. Failures throw UserError with a Russian message.
#include <cstdint>
#include <string>
#include <string_view>

namespace akc {

// The largest file any reader takes (256 MB): far above any real book, dictionary or
// table, and small enough that reading and converting one fits in memory. A larger file
// is refused before a byte of it is read.
constexpr std::uint64_t kMaxReadFileBytes = std::uint64_t(256) << 20;

bool fileExists(const std::string& path); // a regular file
// Throws UserError for a missing or unreadable file and one over kMaxReadFileBytes.
std::string readWholeFile(const std::string& path);
void writeFileAtomic(const std::string& path, std::string_view bytes);
// "book.txt" -> "book.omo" (the extension of the last path component is replaced or added).
std::string changeFileExt(const std::string& path, std::string_view newExt);
std::string extractFileName(const std::string& path);
// Lower-cased extension with the dot (".fb2"), empty when none.
std::string lowerFileExt(const std::string& path);

} // namespace akc
