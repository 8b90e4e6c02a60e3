/*
 * Opens a document for the commands, warning on stderr about bad UTF-8 but still returning it.
 */
#include "cli/document_input.h"

#include <iostream>

namespace akc::cli {

OpenedDocument openDocumentAndWarn(const std::string& fileName) {
    OpenedDocument doc = openDocument(fileName);
    if (doc.badUtf8 > 0)
        std::cerr << fileName << ": " << badUtf8Notice(doc.badUtf8) << "\n";
    return doc;
}

} // namespace akc::cli
