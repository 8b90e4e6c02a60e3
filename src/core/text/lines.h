#pragma once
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

} // namespace akc
