// An FB2 book from bytes, as "Открыть" converts it: XML parsing, the header, the body
// rewritten line by line, the blank-line rule, the status counts and the chapters.
#include "core/document/fb2.h"
#include "core/document/document.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/trim.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("book.fb2", data, size);
    OpenedDocument doc;
    try {
        doc = openDocument(path);
    } catch (const UserError&) {
        return 0;
    }
    AKC_FUZZ_CHECK(doc.format == DocumentFormat::Fb2 && doc.encodingLabel.empty());
    AKC_FUZZ_CHECK(doc.viewLines == doc.preparedLines);
    // The blank-line rule leaves no line break inside a line and at most two empty
    // lines in a row.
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
    return 0;
}
