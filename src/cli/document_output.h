#pragma once
// Where a subcommand puts the document it made: standard output, or a file written
// as "Сохранить как..." writes it.
#include "core/document/document.h"

#include <string>
#include <string_view>

namespace akc::cli {

// Without a file name prints the bytes, else saves them atomically. Windows-1251 drops
// what it cannot hold, as the user asked; how much is said on stderr.
void writeDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding);

} // namespace akc::cli
