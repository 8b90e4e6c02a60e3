/*
 * Makes prepared text ready for speech and writes it to disk. splitCurrentText drives the work:
 * sentence pauses are added and broken words joined over the whole text, then the markup of each
 * line is restored, and the lines go out as one file or through the part buffer as numbered files.
 * The order matters, because the sentence pause is added in its underscore form and becomes a
 * proper tag only in the later markup step. PreparedLines is changed in place and stays changed
 * after saving.
 */
#include "core/textprep/view_and_save.h"

#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"
#include "core/text/words.h"

#include <cstdint>

namespace akc {

namespace {

// Copies the pieces between matches in one pass instead of erasing in place, which would move the
// tail for every match. Text that comes together through a removal is not searched again.
void eraseAll(std::string& s, std::string_view what) {
    std::size_t at = s.find(what);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    std::size_t done = 0;
    while (at != std::string::npos) {
        out.append(s, done, at - done);
        done = at + what.size();
        at = s.find(what, done);
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
}

// Steps back over at most three continuation bytes to the lead byte, the longest UTF-8 tail. The
// text must not be empty.
char32_t lastChar(std::string_view s) {
    std::size_t i = s.size();
    while (i > 0 && isUtf8Continuation(s[i - 1]) && s.size() - i < 3)
        --i;
    if (i > 0)
        --i;
    std::size_t at = i;
    char32_t cp = decodeUtf8(s, at);
    // A broken sequence at the end: judge by its last byte.
    return at == s.size() ? cp : static_cast<unsigned char>(s.back());
}

bool endsSentence(std::string_view line) {
    std::string_view t = trimText(line);
    if (t.empty())
        return false;
    switch (lastChar(t)) {
    case '.':
    case '?':
    case '!':
    case ':':
    case ';':
        break;
    default:
        return false;
    }
    // A line can end with a tag followed by a mark; when its last word ends with ">", no further
    // pause is added.
    const std::size_t n = wordCount(line, WordDelimiters());
    std::string_view last = wordAt(line, n, WordDelimiters());
    return last.empty() || last.back() != '>';
}

} // namespace

void CheckAbzac(Lines& PreparedLines) {
    // Writing i + 1 on the left keeps an empty list from wrapping size() - 1. Lines ending in a
    // hyphen get no pause here, so they can still be joined below.
    for (std::size_t i = 0; i + 1 < PreparedLines.size(); ++i)
        if (endsSentence(PreparedLines[i]))
            PreparedLines[i].append(kSentencePause);
    std::string text = joinLines(PreparedLines);
    text.resize(trimRight(text).size());
    joinHyphenatedLines(text);
    PreparedLines = splitLines(text);
}

void joinHyphenatedLines(std::string& text) {
    eraseAll(text, "\xC2\xAD\r\n");
    eraseAll(text, "-\r\n");
}

std::string pauseMarkup(int ms) {
    return "<silence msec=\"" + std::to_string(ms) + "\"/>";
}

void writeLinesFile(const std::string& name, const Lines& lines, bool bom) {
    std::string bytes;
    std::size_t total = 3;
    for (const auto& l : lines)
        total += l.size() + 2;
    bytes.reserve(total);
    if (bom)
        bytes.append("\xEF\xBB\xBF");
    for (const auto& l : lines)
        bytes.append(l).append("\r\n");
    writeFileAtomic(name, bytes);
}

void restoreMarkupLine(std::string& line) {
    std::size_t at = line.find("-<");
    if (at != std::string::npos) {
        // Counted in characters from 1. "-<b>" has position 1 and becomes "- <b>", keeping the
        // dash; "abcde-<b>" has position 6 and becomes "abcde<b>".
        const std::size_t charPos = codePointCount(std::string_view(line).substr(0, at)) + 1;
        std::size_t from = 0;
        if (charPos < 6) {
            line.replace(at, 2, "- <");
            // Continues after the inserted "- <", so that dash is not looked at again.
            from = at + 3;
        }
        std::string out = line.substr(0, from);
        out.reserve(line.size());
        for (std::size_t i = from; i < line.size(); ++i) {
            if (line[i] == '-' && i + 1 < line.size() && line[i + 1] == '<')
                continue;
            out.push_back(line[i]);
        }
        line.swap(out);
    }
    for (char& c : line)
        if (c == '_')
            c = ' ';
}

// Number 7 gives "_007"; from 1000 on the number is written in full.
std::string partFileName(const std::string& fileName, int n) {
    std::string num = std::to_string(n);
    if (num.size() < 3)
        num.insert(0, 3 - num.size(), '0');
    return changeFileExt(fileName, "") + "_" + num + ".txt";
}

std::string ViewAndSave::SaveFile(const std::string& fileName, int n, bool split) {
    // The destructor empties the buffer after the write, and also when the write throws, so a
    // failed part can't leak into the next one.
    struct EmptyBuffer {
        Lines& buffer;
        ~EmptyBuffer() { buffer.clear(); }
    } emptied{m_TempMemo};
    const std::string name = partFileName(fileName, split ? n : 0);
    // The whole text and part 1 are written without a byte-order mark, parts from 2 on with one.
    writeLinesFile(name, split ? m_TempMemo : PreparedLines, split && n > 1);
    return name;
}

std::vector<std::string> ViewAndSave::splitCurrentText(const std::string& fileName, bool split) {
    CheckAbzac(PreparedLines);
    for (auto& line : PreparedLines)
        restoreMarkupLine(line);
    std::vector<std::string> written;
    if (!split) {
        PreparedLines.emplace_back();
        PreparedLines.emplace_back(kPartPause);
        written.push_back(SaveFile(fileName, 0, false));
        return written;
    }
    int part = 0;
    m_TempMemo.clear();
    std::int64_t remaining = 0;
    for (const auto& l : PreparedLines)
        remaining += static_cast<std::int64_t>(l.size()) + 2;
    const std::int64_t limit = static_cast<std::int64_t>(SplitSize) * 1024;
    std::int64_t bufferBytes = 0; // the part buffer's lines joined with CR LF
    auto add = [&](const std::string& l) {
        bufferBytes += static_cast<std::int64_t>(l.size()) + (m_TempMemo.empty() ? 0 : 2);
        m_TempMemo.push_back(l);
    };
    // Lines are never cut, so a part closes with the line that reaches the limit. At 10 KB the
    // limit is 10240: lines of 6000 and 5000 bytes give 6000, then 11002, and the part ends there.
    for (std::size_t i = 0; i < PreparedLines.size(); ++i) {
        add(PreparedLines[i]);
        remaining -= static_cast<std::int64_t>(PreparedLines[i].size());
        if (bufferBytes < limit)
            continue;
        ++part;
        if (remaining == 0 || remaining > 1024) {
            m_TempMemo.emplace_back(kPartPause);
            written.push_back(SaveFile(fileName, part, true));
            bufferBytes = 0;
            continue;
        }
        // A short rest is added to this part instead of getting a file of its own.
        for (std::size_t j = i + 1; j < PreparedLines.size(); ++j)
            m_TempMemo.push_back(PreparedLines[j]);
        // Keeps the block after the loop from writing the same rest once more.
        remaining = 0;
        m_TempMemo.emplace_back(kPartPause);
        written.push_back(SaveFile(fileName, part, true));
        break;
    }
    if (remaining > 0) {
        ++part;
        m_TempMemo.emplace_back();
        m_TempMemo.emplace_back(kPartPause);
        written.push_back(SaveFile(fileName, part, true));
    }
    return written;
}

} // namespace akc
