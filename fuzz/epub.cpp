// An EPUB book from bytes, as "Открыть" converts it: the ZIP container with its bounds,
// the container and package documents, the spine's content documents (XML, or HTML
// through the HTML parser), the navigation, the blank-line rule, the counts and the
// chapters and metadata.
#include "core/document/epub.h"
#include "core/document/document.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/trim.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("book.epub", data, size);
    OpenedDocument doc;
    try {
        doc = openDocument(path);
    } catch (const UserError& e) {
        // Every refusal names the book.
        AKC_FUZZ_CHECK(std::string_view(e.what()).find(path) != std::string_view::npos);
        return 0;
    }
    AKC_FUZZ_CHECK(doc.format == DocumentFormat::Epub && doc.encodingLabel.empty());
    AKC_FUZZ_CHECK(doc.viewLines == doc.preparedLines);
    int emptyRun = 0;
    for (const auto& line : doc.viewLines) {
        AKC_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        emptyRun = line.empty() ? emptyRun + 1 : 0;
        AKC_FUZZ_CHECK(emptyRun <= 2);
    }
    AKC_FUZZ_CHECK(doc.counts.chars == codePointCount(joinLines(doc.viewLines)));
    // Every chapter starts, in order, on a line shown that holds text.
    std::size_t previous = 0;
    for (const auto& chapter : doc.book.chapters) {
        AKC_FUZZ_CHECK(chapter.line < doc.viewLines.size() && chapter.line >= previous);
        AKC_FUZZ_CHECK(!isBlankLine(doc.viewLines[chapter.line]) && !chapter.title.empty());
        previous = chapter.line;
    }
    const CoverImage& cover = doc.book.metadata.cover;
    AKC_FUZZ_CHECK(cover.bytes.empty() == cover.mimeType.empty());
    AKC_FUZZ_CHECK(cover.bytes.size() <= kEpubMaxPartBytes);
    return 0;
}
