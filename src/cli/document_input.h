#pragma once
// How a subcommand opens the document it works on: as the program opens it, telling
// on stderr what the window tells on its status line.
#include "core/document/document.h"

#include <string>

namespace akc::cli {

// openDocument, then a note on stderr when the file's UTF-8 was damaged (its bad
// bytes are U+FFFD in the text).
OpenedDocument openDocumentAndWarn(const std::string& fileName);

} // namespace akc::cli
