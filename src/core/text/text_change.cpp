#include "core/text/text_change.h"

#include "core/text/encoding.h"

#include <algorithm>

namespace akc {

namespace {

// True when a cut before byte i of s falls inside a character or a CR LF.
bool insideUnit(std::string_view s, std::size_t i) {
    return i > 0 && i < s.size() && (isUtf8Continuation(s[i]) || (s[i - 1] == '\r' && s[i] == '\n'));
}

} // namespace

TextChange changedRange(std::string_view before, std::string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    while (head > 0 && (insideUnit(before, head) || insideUnit(after, head)))
        --head;
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    while (tail > 0 && (insideUnit(before, before.size() - tail) || insideUnit(after, after.size() - tail)))
        --tail;
    TextChange e;
    e.charPos = codePointCount(before.substr(0, head));
    e.charLength = codePointCount(before.substr(head, before.size() - head - tail));
    e.text.assign(after.substr(head, after.size() - head - tail));
    return e;
}

std::string applyTextChanges(std::string_view text, const std::vector<TextChange>& edits) {
    std::string out;
    std::size_t grow = 0;
    for (const TextChange& e : edits)
        grow += e.text.size();
    out.reserve(text.size() + grow);
    std::size_t byte = 0, chars = 0;
    for (const TextChange& e : edits) {
        const std::size_t from = byte;
        for (; chars < e.charPos && byte < text.size(); ++chars)
            decodeUtf8(text, byte);
        out.append(text.substr(from, byte - from));
        for (std::size_t k = 0; k < e.charLength && byte < text.size(); ++k, ++chars)
            decodeUtf8(text, byte);
        out.append(e.text);
    }
    out.append(text.substr(byte));
    return out;
}

} // namespace akc
