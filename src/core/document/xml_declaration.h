#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace akc {

// The encoding an XML declaration at the start of bytes names, lower-cased; empty when
// none. valueAt and valueLen: where the name stands, for a reader that rewrites it.
std::string xmlDeclaredEncoding(std::string_view bytes, std::size_t& valueAt, std::size_t& valueLen);
std::string xmlDeclaredEncoding(std::string_view bytes);

} // namespace akc
