// Opening a plain-text document from bytes: the encoding guess, the normalisation, the
// long-line cutting, the status counts; then saving it the way "Сохранить" does and
// opening the saved file again.
#include "core/document/document.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

using namespace akc;

namespace {

bool statusDelim(unsigned char b) {
    return b <= 0x20 ||
           std::string_view("\"'(),./:;[\\]`{}").find(static_cast<char>(b)) != std::string_view::npos;
}

// Words of the status bar, counted the slow and obvious way.
std::size_t slowWordCount(std::string_view s) {
    std::size_t words = 0;
    bool inWord = false;
    for (unsigned char b : s) {
        if (!statusDelim(b) && !inWord)
            ++words;
        inWord = !statusDelim(b);
    }
    return words;
}

// Opening normalises only once: what it gives can still change on a second open when
// a replacement row makes a new match ("?...." -> "?..."), when a cut piece is itself
// longer than a line may be, or when the text changes the encoding guess.
bool reopenMustMatch(const OpenedDocument& doc, std::string_view text) {
    for (std::string_view row : {"?...", "?!...", "!...", ",-", "\xE2\x80\xA6", "\xC2\xA0"})
        if (text.find(row) != std::string_view::npos)
            return false;
    for (const auto& line : doc.viewLines)
        if (codePointCount(line) > 1024)
            return false;
    return true;
}

// A UTF-16 text is saved as UTF-8 with its mark, and opens again as such.
bool fromUtf16ToMarkedUtf8(const OpenedDocument& first, const OpenedDocument& again) {
    return (first.encodingLabel == "Unicode" || first.encodingLabel == "ucs2be") &&
           again.encodingLabel == "UTF8";
}

// The first line where two openings differ, for the report of a failed check.
void reportDifference(const Lines& a, const Lines& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    auto show = [](const Lines& l, std::size_t k) {
        std::string out;
        if (k < l.size())
            for (unsigned char c : l[k])
                out +=
                    c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
        return out;
    };
    std::fprintf(stderr, "lines %zu/%zu, first difference at %zu:\n  [%s]\n  [%s]\n", a.size(), b.size(), i,
                 show(a, i).c_str(), show(b, i).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("doc.txt", data, size);
    OpenedDocument doc;
    try {
        doc = openDocument(path);
    } catch (const UserError&) {
        return 0;
    }
    AKC_FUZZ_CHECK(doc.viewLines == doc.preparedLines);
    for (const auto& line : doc.viewLines)
        AKC_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    const std::string text = joinLines(doc.viewLines);
    AKC_FUZZ_CHECK(doc.counts.chars == codePointCount(text));
    AKC_FUZZ_CHECK(doc.counts.words == slowWordCount(text));

    // Cutting loses and adds nothing: the pieces join back into the decoded text.
    const TxtFile txt = decodeTxtBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const Lines cut = PrepareText(txt.lines, true);
    AKC_FUZZ_CHECK(joinLines(cut, "") == joinLines(txt.lines, ""));

    // "Сохранить" with the automatic file type, then open again.
    const std::string saved = fuzz::scratchPath("saved.txt");
    saveDocument(saved, text, chooseSaveEncoding(1, doc.encodingLabel));
    OpenedDocument again;
    try {
        again = openDocument(saved);
    } catch (const UserError& e) {
        std::fprintf(stderr, "a saved document does not open again: %s\n", e.what());
        std::abort();
    }
    if (reopenMustMatch(doc, text) &&
        (again.encodingLabel == doc.encodingLabel || fromUtf16ToMarkedUtf8(doc, again))) {
        // The text of lines that end with an empty one ends with a line break, and a
        // trailing line break makes no line of its own: that one empty line goes.
        Lines expected = doc.viewLines;
        if (!expected.empty() && expected.back().empty())
            expected.pop_back();
        if (again.viewLines != expected)
            reportDifference(expected, again.viewLines);
        AKC_FUZZ_CHECK(again.viewLines == expected);
    }
    return 0;
}
