/*
 * Finds the encoding name in an XML declaration within the first 512 bytes and returns it
 * lower-cased, together with its place in the bytes; the short overload calls the long one and
 * drops the place.
 */
#include "core/document/xml_declaration.h"

#include <cctype>

namespace akc {

std::string xmlDeclaredEncoding(std::string_view bytes, std::size_t& valueAt, std::size_t& valueLen) {
    const std::size_t end = bytes.substr(0, 512).find("?>");
    if (bytes.substr(0, 5) != "<?xml" || end == std::string_view::npos)
        return {};
    const std::string_view decl = bytes.substr(0, end);
    const std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    std::size_t i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const std::size_t close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos)
        return {};
    // With encoding="UTF-8" and its opening quote at byte 29, valueAt is 30 and valueLen 5. The
    // early returns above leave both untouched.
    valueAt = i + 1;
    valueLen = close - valueAt;
    std::string name(decl.substr(valueAt, valueLen));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string xmlDeclaredEncoding(std::string_view bytes) {
    std::size_t at = 0, len = 0;
    return xmlDeclaredEncoding(bytes, at, len);
}

} // namespace akc
