#include "core/textprep/book_chapters.h"

#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"
#include "core/textprep/contents.h"

#include <algorithm>
#include <array>

namespace akc {

namespace {

// A line of verse is short; prose paragraphs rarely are, and a run of them that mostly
// go on past their line end never is prose.
constexpr std::size_t kVerseLineChars = 60;
constexpr std::size_t kVerseRunLines = 4;

// A note written into the line ("[54 - Гадательные книги...]") is not the line's length.
bool shortLine(std::string_view line) {
    const std::string_view t = trimText(line);
    std::size_t chars = codePointCount(t);
    for (std::size_t open = t.find('['); open != std::string_view::npos; open = t.find('[', open + 1)) {
        const std::size_t close = t.find(']', open);
        chars -= codePointCount(t.substr(open, close == std::string_view::npos ? t.npos : close + 1 - open));
        if (close == std::string_view::npos)
            break;
    }
    return !t.empty() && chars <= kVerseLineChars;
}

// The line ends a sentence (closing quotes and brackets aside).
bool endsSentence(std::string_view line) {
    std::string_view t = trimText(line);
    for (bool trimmed = true; trimmed && !t.empty();) {
        trimmed = false;
        for (std::string_view close : {"\"", ")", "]", "»", "'"})
            if (t.ends_with(close)) {
                t.remove_suffix(close.size());
                trimmed = true;
            }
    }
    for (std::string_view end : {".", "!", "?", "…"})
        if (t.ends_with(end))
            return true;
    return false;
}

// From line `from` on (blank lines skipped), a stanza: at least four lines without a
// blank between them, nearly all short, a quarter of them or more running on into the
// next; or rows of dots standing for a stanza left out.
bool verseFrom(const Lines& lines, std::size_t from) {
    while (from < lines.size() && isBlankLine(lines[from]))
        ++from;
    std::size_t run = 0, shortOnes = 0, runOn = 0, dots = 0;
    for (std::size_t i = from; i < lines.size() && run < 14 && !isBlankLine(lines[i]); ++i) {
        ++run;
        shortOnes += shortLine(lines[i]);
        runOn += !endsSentence(lines[i]);
        dots += trimText(lines[i]).find_first_not_of(". \t") == std::string_view::npos;
    }
    if (run > 0 && dots == run)
        return true;
    // In verse a sentence runs on over lines; in prose a line is a paragraph and ends one.
    return run >= kVerseRunLines && shortOnes * 4 >= run * 3 && runOn * 4 >= run;
}

// A line of a poem that happens to start with a heading's word ("Глава халдейских
// мудрецов," "Глава повес, трибун трактирный,"): the phrase runs on at a comma or a
// semicolon, and the line stands among others.
bool verseLine(const Lines& lines, std::size_t i, std::string_view phrase) {
    const std::string_view t = trimText(lines[i]);
    const std::size_t at = t.find(phrase);
    const std::string_view after =
        at == std::string_view::npos ? std::string_view() : t.substr(at + phrase.size());
    const bool runsOn =
        after.starts_with(',') || after.starts_with(';') || t.ends_with(',') || t.ends_with(';');
    const bool amongLines =
        (i > 0 && !isBlankLine(lines[i - 1])) || (i + 1 < lines.size() && !isBlankLine(lines[i + 1]));
    return runsOn && amongLines;
}

// The heading's first word, lower-cased, the stars around a heading ("* ЧАСТЬ ВТОРАЯ. *")
// passed over.
std::string firstWordOf(std::string_view title) {
    const std::size_t from = title.find_first_not_of("* \t");
    if (from == std::string_view::npos)
        return "*";
    title.remove_prefix(from);
    return toLowerUtf8(title.substr(0, title.find_first_of(" \t.")));
}

// "* * *", "***": a break between scenes, or between stanzas.
bool starsOnly(std::string_view title) {
    const std::string_view t = trimText(title);
    return !t.empty() && t.find_first_not_of("* ") == std::string_view::npos;
}

bool numberOnly(std::string_view title) {
    const std::string_view t = trimText(title);
    if (t.empty() || t.find(' ') != std::string_view::npos)
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
           CheckRomanNumber(t);
}

// "Том первый" standing alone, or ending a line that stands alone ("Лев Толстой. Война и
// мир. Том 2"): the volume the parts after it belong to; empty when the line is not one.
std::string volumeTitle(const Lines& lines, std::size_t i) {
    const std::string_view t = trimText(lines[i]);
    const bool apart =
        (i == 0 || isBlankLine(lines[i - 1])) && (i + 1 >= lines.size() || isBlankLine(lines[i + 1]));
    if (!apart || codePointCount(t) > kVerseLineChars)
        return {};
    const std::size_t stop = t.rfind(". ");
    const std::string_view last = stop == std::string_view::npos ? t : trimText(t.substr(stop + 1));
    if (firstWordOf(last) != "том" || std::count(last.begin(), last.end(), ' ') > 2)
        return {};
    return std::string(last);
}

// Volumes and books hold parts, parts hold chapters, chapters their scenes ("* * *");
// a preface, an epilogue or the notes stand at the top.
int headingDepth(std::string_view title) {
    const std::string word = firstWordOf(title);
    if (word == "том" || word == "книга")
        return 0;
    if (word == "часть")
        return 1;
    // Notes follow what they annotate: a part's notes belong to it.
    if (word == "глава" || word == "примечания" || word == "notes" || numberOnly(word))
        return 2;
    if (word == "*" || word == "***")
        return 3;
    return 0;
}

// The title as a listener hears it: the stars around it gone.
std::string cleanTitle(std::string_view title) {
    std::string_view t = trimText(title);
    if (t.find_first_not_of("* \t") == std::string_view::npos)
        return std::string(t); // "* * *" is all it says
    while (!t.empty() && (t.front() == '*' || t.front() == ' '))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == '*' || t.back() == ' '))
        t.remove_suffix(1);
    return std::string(t);
}

std::string joinedPath(const std::vector<std::string>& path) {
    std::string title;
    for (const std::string& part : path) {
        if (part.empty())
            continue;
        if (!title.empty())
            title += endsSentence(title) || title.ends_with(':') ? " " : ". ";
        title += part;
    }
    return title;
}

// The characters of the text lines [from, to): the heading's own text with its title.
std::size_t textChars(const Lines& lines, std::size_t from, std::size_t to) {
    std::size_t chars = 0;
    for (std::size_t i = from; i < std::min(to, lines.size()); ++i)
        chars += codePointCount(trimText(lines[i]));
    return chars;
}

} // namespace

std::vector<Chapter> textBookHeadings(const Lines& lines) {
    std::vector<Chapter> headings;
    std::vector<Chapter> found = contentsHeadings(lines);
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (next < found.size() && found[next].line == i) {
            Chapter c = std::move(found[next++]);
            // A stanza's number or the stars between stanzas; a reference to a note ("[14]").
            const bool stanza = (numberOnly(c.title) || starsOnly(c.title)) && verseFrom(lines, i + 1);
            const bool noteMark = c.title.starts_with('[') || c.title.starts_with('(');
            if (stanza || noteMark || verseLine(lines, i, c.title))
                continue;
            c.depth = headingDepth(c.title);
            headings.push_back(std::move(c));
        } else if (std::string volume = volumeTitle(lines, i); !volume.empty()) {
            headings.push_back({std::move(volume), i, 0});
        }
    }
    return headings;
}

std::vector<Chapter> listenerChapters(const Lines& lines, const std::vector<Chapter>& chapters) {
    std::vector<Chapter> out;
    std::vector<std::string> path;
    std::size_t heldLine = 0;
    bool held = false;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& c = chapters[i];
        const std::size_t depth = static_cast<std::size_t>(std::max(c.depth, 0));
        path.resize(depth);
        path.push_back(cleanTitle(c.title));
        const std::size_t line = held ? heldLine : c.line;
        // A heading with nothing of its own before its first child starts that child,
        // whose title carries it.
        const bool childNext = i + 1 < chapters.size() && chapters[i + 1].depth > c.depth;
        if (childNext && textChars(lines, c.line, chapters[i + 1].line) <= codePointCount(c.title) + 4) {
            heldLine = line;
            held = true;
            continue;
        }
        held = false;
        out.push_back({joinedPath(path), line, c.depth});
    }
    return out;
}

BookInfo bookInfoFor(const std::string& fileName, const Lines& lines, const BookInfo* fb2Book) {
    BookInfo info;
    if (fb2Book)
        info = *fb2Book;
    else
        info.chapters = textBookHeadings(lines);
    if (info.metadata.title.empty())
        info.metadata.title = changeFileExt(extractFileName(fileName), "");
    std::erase_if(info.chapters, [&](const Chapter& c) { return c.line >= lines.size(); });
    info.chapters = listenerChapters(lines, info.chapters);
    if (!info.chapters.empty())
        info.chapters.front().line = 0;
    else if (!lines.empty())
        info.chapters.push_back({info.metadata.title, 0});
    return info;
}

} // namespace akc
