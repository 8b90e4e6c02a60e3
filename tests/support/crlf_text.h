#pragma once
// The bytes of lines as the program writes them: every line followed by CR LF.
#include "core/text/lines.h"

#include <string>

namespace akc::test {

inline std::string crlf(const akc::Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace akc::test
