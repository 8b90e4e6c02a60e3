#include "core/text/lines.h"

namespace akc {

Lines splitLines(std::string_view text) {
    Lines out;
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) out.emplace_back(text.substr(start));
    return out;
}

std::string joinLines(const Lines& lines, std::string_view sep) {
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + sep.size();
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out.append(sep);
        out.append(lines[i]);
    }
    return out;
}

} // namespace akc
