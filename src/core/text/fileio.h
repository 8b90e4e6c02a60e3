#pragma once
// Whole-file reading and safe writing. A write goes to a temporary file in the same
// folder which is then renamed over the target, so a failed write never destroys
// the file that was there. Failures throw UserError with a Russian message.
#include <string>
#include <string_view>

namespace akc {

bool fileExists(const std::string& path); // a regular file
std::string readWholeFile(const std::string& path);
void writeFileAtomic(const std::string& path, std::string_view bytes);
// "book.txt" -> "book.omo" (the extension of the last path component is replaced or added).
std::string changeFileExt(const std::string& path, std::string_view newExt);
std::string extractFileName(const std::string& path);
// Lower-cased extension with the dot (".fb2"), empty when none.
std::string lowerFileExt(const std::string& path);

} // namespace akc
