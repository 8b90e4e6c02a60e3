/*
 * Splits text into lines at CR LF, CR or LF and joins them again. splitLines and lineViewsOf work
 * on a whole text, giving copies or views; LineSplitter follows the same rules piece by piece,
 * keeping the unfinished line and a pending CR between calls, so finish must follow the last feed.
 */
#include "core/text/lines.h"

#include <cstring>

namespace akc {

Lines splitLines(std::string_view text) {
    Lines out;
    const std::size_t n = text.size();
    // The next CR and the next LF are found with memchr and remembered, so every byte
    // is looked at once per kind however the lines end.
    auto find = [&](char c, std::size_t from) {
        const void* hit = std::memchr(text.data() + from, c, n - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : n;
    };
    std::size_t start = 0, nextCr = 0, nextLf = 0;
    bool crKnown = false, lfKnown = false;
    while (start < n) {
        // A position is searched for again only once start has passed it. A kind that no longer
        // occurs stays at n, so the rest is not scanned for it twice.
        if (!crKnown || nextCr < start) {
            nextCr = find('\r', start);
            crKnown = true;
        }
        if (!lfKnown || nextLf < start) {
            nextLf = find('\n', start);
            lfKnown = true;
        }
        const std::size_t brk = nextCr < nextLf ? nextCr : nextLf;
        if (brk >= n) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, brk - start));
        start = brk + (text[brk] == '\r' && brk + 1 < n && text[brk + 1] == '\n' ? 2 : 1);
    }
    return out;
}

Lines splitViewLines(std::string_view text) {
    Lines out = splitLines(text);
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        out.emplace_back();
    return out;
}

// With "a\r" and then "\nb", the first call sends "a" and sets m_afterCr; the second skips the LF
// and holds "b". An empty piece leaves the flag as it is.
void LineSplitter::feed(std::string_view piece) {
    std::size_t start = 0;
    if (m_afterCr && !piece.empty() && piece.front() == '\n')
        start = 1;
    if (!piece.empty())
        m_afterCr = false;
    while (start < piece.size()) {
        const std::size_t brk = piece.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            m_line.append(piece.substr(start));
            return;
        }
        m_line.append(piece.substr(start, brk - start));
        m_onLine(std::move(m_line));
        // The callback may or may not have taken the moved string, so it is emptied either way.
        m_line.clear();
        start = brk + 1;
        if (piece[brk] == '\r') {
            if (start == piece.size())
                m_afterCr = true;
            else if (piece[start] == '\n')
                ++start;
        }
    }
}

void LineSplitter::finish() {
    if (!m_line.empty())
        m_onLine(std::move(m_line));
    // Leaves the splitter ready for another text.
    m_line.clear();
    m_afterCr = false;
}

std::string joinLines(const Lines& lines, std::string_view sep) {
    // Counts one separator too many, which only makes the reservation slightly larger.
    std::size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + sep.size();
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out.append(sep);
        out.append(lines[i]);
    }
    return out;
}

// The views point into text, which must outlive them. "ab\r\nc" gives "ab" at 0 and "c" at 4.
std::vector<LineView> lineViewsOf(std::string_view text) {
    std::vector<LineView> out;
    forEachLineOf(text, [&](std::string_view line, std::size_t pos, std::size_t) {
        out.push_back({line, pos});
    });
    return out;
}

} // namespace akc
