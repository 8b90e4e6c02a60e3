/*
 * Writes a finished text to standard output or to a file, then reports what Windows-1251 dropped.
 */
#include "cli/document_output.h"

#include <iostream>

namespace akc::cli {

void writeDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding) {
    if (fileName.empty()) {
        const std::string bytes = encodeForSave(wholeText, encoding);
        // Written by length, so a zero byte does not cut the output short.
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
    } else {
        saveDocument(fileName, wholeText, encoding);
    }
    if (encoding != SaveEncoding::Windows1251)
        return;
    // Counted after the output, so a save that throws prints no losses.
    const Cp1251Losses losses = cp1251Losses(wholeText);
    if (losses.any())
        std::cerr << "Пропущено символов, которых нет в кодировке Windows-1251: "
                  << losses.stressMarks + losses.others << " (знаков ударения: " << losses.stressMarks
                  << ", других: " << losses.others << ").\n";
}

} // namespace akc::cli
