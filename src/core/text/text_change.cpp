/*
 * Finds the one differing range of two texts by matching bytes from both ends, and rebuilds a text
 * from a list of such ranges. Matching runs on bytes, but positions leave as code point counts, so
 * applyTextChanges has to walk the characters again to find its bytes.
 */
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
    // Both texts are asked, since the byte after the common start differs: "é" (C3 A9) against "è"
    // (C3 A8) matches one byte, and head goes back to 0.
    while (head > 0 && (insideUnit(before, head) || insideUnit(after, head)))
        --head;
    std::size_t tail = 0;
    // The limit keeps the tail off the head: "aa" to "aaa" gives head 2, tail 0 and one "a"
    // inserted at 2.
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
    // Characters counted by their first bytes: the text is valid UTF-8.
    const std::size_t size = text.size();
    std::size_t byte = 0, chars = 0;
    // Continuation bytes are passed even once the count is reached, so byte stops at a character's
    // start, never inside one.
    auto walkTo = [&](std::size_t charPos) {
        while (byte < size && (chars < charPos || isUtf8Continuation(text[byte])))
            chars += !isUtf8Continuation(text[byte++]);
    };
    for (const TextChange& e : edits) {
        const std::size_t from = byte;
        walkTo(e.charPos);
        out.append(text.substr(from, byte - from));
        // Moves over the replaced characters without copying them.
        walkTo(e.charPos + e.charLength);
        out.append(e.text);
    }
    out.append(text.substr(byte));
    return out;
}

} // namespace akc
