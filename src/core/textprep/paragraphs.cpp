#include "core/textprep/paragraphs.h"

#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/progress.h"
#include "core/text/trim.h"
#include "core/textprep/edits.h"
#include "core/textprep/phoneme_batch.h"
#include "core/textprep/view_and_save.h"

#include <algorithm>

namespace akc {

namespace {

bool endsSentenceAsItStands(std::string_view line) {
    if (line.empty())
        return false;
    switch (line.back()) {
    case '.':
    case '?':
    case '!':
    case ':':
    case ';':
        return true;
    default:
        return false;
    }
}

// A line that is a pause of its own, as this command or the view-and-save window
// writes it.
bool isPauseLine(std::string_view line) {
    line = trimText(line);
    return line.starts_with("<silence msec=") && line.ends_with("/>");
}

// Bytes up to 0x20 trimmed at both ends leave something.
bool hasNonControlByte(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

// White space as the trim of these commands sees it, but for the ellipsis "…", which
// is text: a line holding only "…" is no blank line, and a text ending with it keeps it.
bool isSpaceNotEllipsis(char32_t cp) {
    return cp != 0x2026 && isTrimCharacter(cp);
}

bool isWhiteLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size();)
        if (!isSpaceNotEllipsis(decodeUtf8(line, i)))
            return false;
    return true;
}

// The text's length without white space at its end; an ellipsis stops the trim.
std::size_t endTrimmedSize(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && isUtf8Continuation(text[start]))
            --start;
        std::size_t i = start;
        const char32_t cp = decodeUtf8(text, i);
        if (i != end || !isSpaceNotEllipsis(cp))
            break;
        end = start;
    }
    return end;
}

// Stop is looked at, and the bar moved, once every so many lines: often enough to
// answer at once on any book, rarely enough to cost nothing.
constexpr std::size_t kLinesPerCheck = 4096;

bool stoppedAt(Progress& progress, std::size_t line) {
    if (line % kLinesPerCheck != 0)
        return false;
    progress.setPosition(static_cast<std::int64_t>(line));
    return progress.cancelled();
}

} // namespace

std::optional<std::string> AbzacText(std::string_view text, Progress& progress) {
    if (progress.cancelled())
        return std::nullopt;
    const Lines in = splitViewLines(text);
    progress.setRange(static_cast<std::int64_t>(in.size()));
    Lines out;
    out.reserve(in.size() + in.size() / 4);
    // The pending mark: the line before ended a sentence. The last line is never
    // looked at, so it keeps whatever comes before it.
    bool pending = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (stoppedAt(progress, i))
            return std::nullopt;
        const bool last = i + 1 == in.size();
        if (!last && pending) {
            if (isWhiteLine(in[i])) {
                out.emplace_back();
                pending = false;
                continue;
            }
            out.emplace_back();
        }
        out.push_back(in[i]);
        pending = !last && endsSentenceAsItStands(in[i]);
    }
    std::string result = joinLines(out);
    if (progress.cancelled())
        return std::nullopt;
    result.resize(endTrimmedSize(result));
    joinHyphenatedLines(result);
    return result;
}

std::optional<std::string> NoWrapText(std::string_view text, Progress& progress) {
    if (progress.cancelled())
        return std::nullopt;
    const Lines lines = splitViewLines(text);
    progress.setRange(static_cast<std::int64_t>(lines.size()));
    std::string result;
    result.reserve(text.size() + lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (stoppedAt(progress, i))
            return std::nullopt;
        if (i)
            result.append("\r\n");
        result.append(lines[i]);
    }
    joinHyphenatedLines(result);
    return result;
}

void separateParagraphs(Lines& lines, int pauseMs) {
    const std::string pause = pauseMarkup(pauseMs);
    Lines out;
    out.reserve(lines.size() + lines.size() / 4);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // out.back() is line i - 1. A paragraph that already has its pause gets no
        // second one when the command runs again.
        if (i > 0 && !lines[i].empty() && lines[i][0] == ' ' && hasNonControlByte(out.back()) &&
            !isPauseLine(out.back()))
            out.push_back(pause);
        out.push_back(std::move(lines[i]));
    }
    lines.swap(out);
}

std::optional<std::string> separateParagraphText(std::string_view text, int pauseMs, Progress& progress) {
    // The rule of separateParagraphs, walking the text instead of a copy of its lines.
    const std::string pause = pauseMarkup(pauseMs);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::string_view prev;
    const std::size_t n = text.size();
    progress.setRange(static_cast<std::int64_t>(n));
    std::size_t start = 0;
    for (std::size_t lineNo = 0; start < n; ++lineNo) {
        if (lineNo % kLinesPerCheck == 0) {
            progress.setPosition(static_cast<std::int64_t>(start));
            if (progress.cancelled())
                return std::nullopt;
        }
        std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos)
            brk = n;
        const std::string_view line = text.substr(start, brk - start);
        if (lineNo > 0 && !line.empty() && line[0] == ' ' && hasNonControlByte(prev) && !isPauseLine(prev))
            out.append(pause).append("\r\n");
        out.append(line).append("\r\n");
        prev = line;
        if (brk >= n)
            break;
        start = brk + (text[brk] == '\r' && brk + 1 < n && text[brk + 1] == '\n' ? 2 : 1);
    }
    if (progress.cancelled())
        return std::nullopt;
    if (!out.empty() && (text.back() != '\n' && text.back() != '\r'))
        out.resize(out.size() - 2);
    return out;
}

RedLineBatchResult RedLinePacket(const RedLineBatch& batch, Progress& progress) {
    if (batch.outputFolder.empty())
        throw UserError(kNoFolderMessage);
    std::string folder = batch.outputFolder;
    if (folder.back() != '/')
        folder.push_back('/');
    RedLineBatchResult r;
    progress.setRange(static_cast<std::int64_t>(batch.files.size()));
    for (const auto& path : batch.files) {
        if (progress.cancelled()) {
            r.cancelled = true;
            break;
        }
        progress.status("Обрабатывается файл: " + path);
        Lines lines = splitLines(readWholeFile(path));
        separateParagraphs(lines, batch.pauseMs);
        const std::string target = folder + extractFileName(path);
        writeLinesFile(target, lines, false);
        r.written.push_back(target);
        progress.step();
    }
    progress.setPosition(0);
    return r;
}

std::string lowerCaseText(std::string_view text) {
    return toLowerUtf8(text);
}

void lowerCaseLines(Lines& lines) {
    for (auto& l : lines)
        l = toLowerUtf8(l);
}

std::string LowerCaseView::toggle(std::string& DocumentText, std::string_view viewText) {
    m_checked = !m_checked;
    if (m_checked) {
        DocumentText.assign(viewText);
        m_shown = lowerCaseText(DocumentText);
        return m_shown;
    }
    if (viewText != m_shown)
        DocumentText.assign(viewText);
    m_shown.clear();
    return DocumentText;
}

} // namespace akc
