#pragma once
// UTF-8 / UTF-16LE / Windows-1251 conversion and Unicode case mapping.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

bool isValidUtf8(std::string_view s);
// Code points of a UTF-8 string; an invalid byte counts as one character.
std::size_t codePointCount(std::string_view s);
// A byte that continues a UTF-8 sequence (10xxxxxx): every other byte starts a character.
inline bool isUtf8Continuation(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}
// Byte length of the UTF-8 sequence starting with lead byte b (1 for invalid leads).
std::size_t utf8SeqLen(unsigned char b);
// Decodes the code point at s[i] and advances i; an invalid byte yields 0xFFFD and advances 1.
char32_t decodeUtf8(std::string_view s, std::size_t& i);
// Every code point of s, decoded as decodeUtf8 does.
std::vector<char32_t> decodeCodePoints(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);
// Byte offset of the code point number charIndex (0-based); s.size() when past the end.
std::size_t byteOffsetOfChar(std::string_view s, std::size_t charIndex);
// Largest prefix of at most maxBytes bytes that does not split a character.
std::string_view cutToBytes(std::string_view s, std::size_t maxBytes);

// Damaged UTF-8: an ill-formed piece is a maximal subpart (the longest start of a
// sequence that could still have become a character, else one byte), so that a letter
// cut at the end of a file is one piece, as one U+FFFD shows it.
// True when s is UTF-8 but for a few ill-formed pieces (an incomplete character at the
// end, a stray byte): at least kUtf8CharsPerBadPiece characters of several bytes for each.
// Windows-1251 Russian text almost never forms such characters (a capital letter before
// a byte 80..BF), and is refused after a short prefix: the scan stops as soon as the rest
// could no longer outweigh the pieces found.
constexpr std::size_t kUtf8CharsPerBadPiece = 8;
bool isMostlyUtf8(std::string_view s);
// s with each ill-formed piece replaced by U+FFFD; `replaced` gets their number.
std::string repairUtf8(std::string_view s, std::size_t& replaced);

// Windows-1251 -> UTF-8 (the undefined byte 0x98 is dropped).
std::string cp1251ToUtf8(std::string_view bytes);
// UTF-8 -> Windows-1251; characters the code page lacks are dropped.
std::string utf8ToCp1251(std::string_view utf8);
// UTF-16LE code units (a trailing odd byte ignored) -> UTF-8. A byte-order mark is
// decoded like any character (U+FEFF); lone surrogates become U+FFFD.
std::string utf16leToUtf8(std::string_view bytes);

// Bytes in a named character set (an IANA name ICU knows: "koi8-r", "UTF-16", ...) to
// UTF-8; false when the name is unknown or the bytes do not convert.
bool charsetToUtf8(std::string_view bytes, const std::string& charset, std::string& out);

// Unicode simple case mapping: the number of code points never changes.
std::string toLowerUtf8(std::string_view s);
std::string toUpperUtf8(std::string_view s);
char32_t toLowerCp(char32_t cp);
char32_t toUpperCp(char32_t cp);
// а е ё и о у ы э ю я, given in lower case.
bool isRussianVowel(char32_t lowerCp);

} // namespace akc
