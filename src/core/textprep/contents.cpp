/*
 * Finds the heading lines of a text, turns them into table-of-contents entries and cuts the text
 * into numbered part files at the checked ones. Both BuildContents forms rest on isHeadingLine, so
 * they judge a line by the same rule. The zero-based line numbers in the entries link a list to
 * WriteContentsParts, which must therefore get the same lines the list was built from.
 */
#include "core/textprep/contents.h"

#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "core/text/trim.h"
#include "core/text/words.h"
#include "core/textprep/edits.h"
#include "core/textprep/view_and_save.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace akc {

namespace {

// Entries must be lower case, since isKeyword lower-cases the word before the lookup; a keyword
// longer than kLongestKeyword would never be matched.
constexpr std::array<std::string_view, 13> kHeadingKeywords{
    "введение",   "предисловие", "пролог", "книга", "часть", "глава",   "эпилог",
    "заключение", "примечания",  "notes",  "***",   "*",     "<silence"};
constexpr std::size_t kLongestKeyword = 22; // "предисловие" in bytes

const ByteSet& phraseDelimiters() {
    static const ByteSet s{'!', ',', '.', ':', ';', '?'};
    return s;
}

bool isKeyword(std::string_view firstWord) {
    if (firstWord.size() > kLongestKeyword)
        return false;
    const std::string lower = toLowerUtf8(firstWord);
    return std::find(kHeadingKeywords.begin(), kHeadingKeywords.end(), lower) != kHeadingKeywords.end();
}

// The first piece of s under delims, leading delimiters skipped.
std::string_view firstPiece(std::string_view s, const ByteSet& delims) {
    std::size_t i = 0;
    while (i < s.size() && delims.contains(s[i]))
        ++i;
    std::size_t j = i;
    while (j < s.size() && !delims.contains(s[j]))
        ++j;
    return s.substr(i, j - i);
}

// At most one word between blanks (0x20 only).
bool atMostOneBlankWord(std::string_view s) {
    std::size_t words = 0;
    bool inWord = false;
    for (char c : s) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            if (++words > 1)
                return false;
        }
    }
    return true;
}

bool isInt32(std::string_view s) {
    // std::from_chars takes a leading minus but no plus, so the plus is cut off here. Trailing
    // characters and values beyond 32 bits fail: 2147483647 passes, 2147483648 does not.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

} // namespace

bool RomanChar(char32_t c) {
    switch (c) {
    case U'I':
    case U'V':
    case U'X':
    case U'L':
    case U'C':
    case U'D':
    case U'M':
    case U'\u0425':
    case U'\u0421':
    case U'\u041C':
    case U'\u0406':
        return true;
    default:
        return false;
    }
}

bool CheckRomanNumber(std::string_view word) {
    word = trimText(word);
    if (word.empty() || codePointCount(word) > 9)
        return false;
    const std::string upper = toUpperUtf8(word);
    for (std::size_t i = 0; i < upper.size();)
        if (!RomanChar(decodeUtf8(upper, i)))
            return false;
    return true;
}

bool isHeadingLine(std::string_view line, std::string& phrase) {
    // For "Глава 3. Начало" the phrase p is "Глава 3" and first is "Глава", a keyword, so the line
    // is a heading however long it is.
    const std::string_view t = trimText(line);
    const std::string_view p = firstPiece(t, phraseDelimiters());
    const std::string_view first = trimText(firstPiece(p, WordDelimiters()));
    if (first.empty())
        return false;
    bool heading = isKeyword(first);
    // Numbers count only when the whole trimmed line is one blank-separated word, so prose that
    // opens with a number stays out: "12." is a heading with the phrase "12", "12 человек" is not.
    if (!heading && atMostOneBlankWord(t))
        heading = isInt32(first) || CheckRomanNumber(first);
    if (heading)
        phrase.assign(p);
    return heading;
}

std::vector<Chapter> contentsHeadings(const Lines& lines) {
    std::vector<Chapter> headings;
    std::string phrase;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isHeadingLine(lines[i], phrase))
            headings.push_back({phrase, i});
    return headings;
}

std::vector<ContentsEntry> BuildContents(const Lines& lines) {
    std::vector<ContentsEntry> entries;
    if (lines.empty())
        return entries;
    entries.push_back({lines[0], 0, true});
    for (auto& heading : contentsHeadings(lines))
        entries.push_back({std::move(heading.title), heading.line, true});
    return entries;
}

std::vector<ContentsEntry> BuildContents(std::string_view text) {
    std::vector<ContentsEntry> entries;
    std::string phrase;
    forEachLineOf(text, [&](std::string_view line, std::size_t, std::size_t lineNo) {
        if (lineNo == 0)
            entries.push_back({std::string(line), 0, true});
        if (isHeadingLine(line, phrase))
            entries.push_back({phrase, lineNo, true});
    });
    return entries;
}

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
}

ContentsSplitResult WriteContentsParts(const Lines& lines, const std::vector<ContentsEntry>& entries,
                                       const std::string& fileName, int pauseMs, Progress& progress) {
    ContentsSplitResult r;
    if (entries.empty())
        return r;
    std::vector<std::size_t> starts;
    for (std::size_t k = 1; k < entries.size(); ++k)
        if (entries[k].checked)
            starts.push_back(std::min(entries[k].line, lines.size()));
    starts.push_back(lines.size()); // the closing entry
    progress.setRange(static_cast<std::int64_t>(starts.size()));
    // current is the first line not yet written; start in the loop below is where the part ends,
    // not where it begins.
    std::size_t current = 0;
    int part = 0;
    for (std::size_t start : starts) {
        if (progress.cancelled()) {
            r.cancelled = true;
            break;
        }
        // An entry out of order (a caller's list) makes an empty part rather than
        // going back over lines already written.
        start = std::max(start, current);
        // The part is a copy, so dropping the mark and adding the pause line leave the caller's
        // lines as they were.
        Lines partLines(lines.begin() + static_cast<std::ptrdiff_t>(current),
                        lines.begin() + static_cast<std::ptrdiff_t>(start));
        // The document keeps its byte-order mark as its first character; the part
        // file writes a mark of its own, so it is not written twice.
        if (current == 0 && !partLines.empty() && partLines[0].starts_with(kUtf8Mark))
            partLines[0].erase(0, kUtf8Mark.size());
        if (pauseMs > 0 && !partLines.empty() && partLines[0].find('<') == std::string::npos)
            partLines.insert(partLines.begin() + 1, pauseMarkup(pauseMs));
        const std::string name = partFileName(fileName, ++part);
        try {
            writeLinesFile(name, partLines, true);
        } catch (const UserError& e) {
            r.error = e.what();
            break;
        }
        r.written.push_back(name);
        progress.step();
        current = start;
    }
    // Cancelling and a failed write leave the loop by break, so the progress position goes back to
    // 0 in those cases too.
    progress.setPosition(0);
    return r;
}

} // namespace akc
