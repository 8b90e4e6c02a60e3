/*
 * Builds each delimiter set on its first use and returns a reference to that one object, so
 * callers do not depend on the initialisation order of source files.
 */
#include "core/text/delimiters.h"

namespace akc {

namespace {
ByteSet makeWordDelimiters() {
    ByteSet s;
    s.addRange(0x00, 0x20);
    for (unsigned char c :
         {'!', '"', '\'', '(', ')', ',', '-', '.', '/', ':', ';', '?', '[', ']', '\\', '`', '{', '}'})
        s.add(c);
    return s;
}
// Unlike the word set, this one lacks '!', '?' and '-', so "a-b" is a single word in this count.
ByteSet makeStatusDelimiters() {
    ByteSet s;
    s.addRange(0x00, 0x20);
    for (unsigned char c : {',', '.', ';', '/', '\\', ':', '\'', '"', '`', '(', ')', '[', ']', '{', '}'})
        s.add(c);
    return s;
}
} // namespace

const ByteSet& WordDelimiters() {
    static const ByteSet s = makeWordDelimiters();
    return s;
}
const ByteSet& WordDelimitersKeepHyphen() {
    static const ByteSet s = makeWordDelimiters().without('-');
    return s;
}
const ByteSet& StatusWordDelimiters() {
    static const ByteSet s = makeStatusDelimiters();
    return s;
}

} // namespace akc
