#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc {

using Lines = std::vector<std::string>;

// Splits at CR LF, CR or LF. A trailing line break does not add an empty last line;
// an empty text gives no lines.
Lines splitLines(std::string_view text);
// The lines of a text as a text view holds them: the same split, but a line break at
// the end leaves an empty last line, so joinLines gives the text back.
Lines splitViewLines(std::string_view text);
// splitLines over a text that arrives in pieces (a CR LF may be cut between two):
// each line goes to the callback as soon as its break is seen, so the whole text is
// never held.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string&& line)> onLine) : m_onLine(std::move(onLine)) {}
    void feed(std::string_view piece);
    // The last line, when the text does not end with a line break.
    void finish();

private:
    std::function<void(std::string&&)> m_onLine;
    std::string m_line;
    bool m_afterCr = false; // an LF that comes next ends no line
};

// Joins with CR LF, no line break after the last line.
std::string joinLines(const Lines& lines, std::string_view sep = "\r\n");

// Calls f(line, bytePos, lineNo) for every line of text (breaks CR LF, CR or LF; a
// trailing break adds no empty line), so finders know where each line starts.
template <class F> void forEachLineOf(std::string_view text, F&& f);

// A line of a text held elsewhere, with the byte where it starts.
struct LineView {
    std::string_view text;
    std::size_t bytePos;
};
// The lines forEachLineOf gives, kept for finders that go back to them by number.
std::vector<LineView> lineViewsOf(std::string_view text);

template <class F> void forEachLineOf(std::string_view text, F&& f) {
    std::size_t start = 0, lineNo = 0;
    const std::size_t n = text.size();
    while (start < n) {
        std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos)
            brk = n;
        f(text.substr(start, brk - start), start, lineNo++);
        if (brk >= n)
            break;
        start = brk + (text[brk] == '\r' && brk + 1 < n && text[brk + 1] == '\n' ? 2 : 1);
    }
}

} // namespace akc
