#pragma once
// A change of a document text, in the document's own form (UTF-8, CR LF): what a
// command hands back for its caller to apply, instead of a whole new text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

struct TextChange {
    std::size_t charPos = 0;    // code points before the edit (CR LF = 2)
    std::size_t charLength = 0; // code points replaced
    std::string text;           // what stands there afterwards
    bool operator==(const TextChange&) const = default;
};

// The one edit that turns before into after: the range between their common start
// and common end, widened so that it never splits a character or a CR LF. An
// empty edit (charLength 0, empty text) when they are equal.
TextChange changedRange(std::string_view before, std::string_view after);

// The text with the edits made: edits in text order, not overlapping, each at its
// position in text. One pass.
std::string applyTextChanges(std::string_view text, const std::vector<TextChange>& edits);

} // namespace akc
