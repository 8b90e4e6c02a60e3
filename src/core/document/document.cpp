#include "core/document/document.h"

#include "core/document/fb2.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/trim.h"

#include <cstring>

namespace akc {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kLongLineLimit = 1024;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Replaces every occurrence of `from` (left to right, without overlap). The string is
// rebuilt only when there is something to replace.
void replaceAllInPlace(std::string& text, std::string_view from, std::string_view to) {
    std::size_t hit = text.find(from);
    if (hit == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + (to.size() > from.size() ? text.size() / 16 : 0));
    std::size_t done = 0;
    while (hit != std::string::npos) {
        out.append(text, done, hit - done);
        out.append(to);
        done = hit + from.size();
        hit = text.find(from, done);
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

// Code points as codePointCount counts them (an invalid byte is one character), with a
// fast path for ASCII and two-byte sequences, which make up almost all Russian text.
std::size_t countCodePoints(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t count = 0, i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
        } else {
            decodeUtf8(s, i);
        }
        ++count;
    }
    return count;
}

std::size_t countStatusWords(std::string_view s) {
    const ByteSet& delims = StatusWordDelimiters();
    std::size_t words = 0;
    bool inWord = false;
    for (char c : s) {
        bool isDelim = delims.contains(c);
        words += (!isDelim && !inWord) ? 1 : 0;
        inWord = !isDelim;
    }
    return words;
}

// NUL bytes near the start of a file that carries no UTF-16 mark: not a text document.
bool looksBinary(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) return false;
    std::string_view head = bytes.substr(0, 8192);
    return std::memchr(head.data(), '\0', head.size()) != nullptr;
}

} // namespace

std::string guessEncoding(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (startsWith(bytes, "\xFE\xFF")) return "ucs2be";
    constexpr std::string_view directive = "{%encoding ";
    if (bytes.size() >= directive.size()) {
        bool match = true;
        for (std::size_t k = 0; k < directive.size() && match; ++k) match = asciiLower(bytes[k]) == directive[k];
        if (match) {
            std::size_t p = directive.size();
            while (p < bytes.size() && bytes[p] == ' ') ++p;
            std::string name;
            for (; p < bytes.size(); ++p) {
                char c = bytes[p];
                bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_';
                if (!nameChar) break;
                if (c != '-' && c != '_') name += asciiLower(c);
            }
            if (!name.empty()) return name;
        }
    }
    if (isValidUtf8(bytes)) return "utf8";
    return "cp1251";
}

TxtFile decodeTxtBytes(std::string_view bytes) {
    TxtFile file;
    std::string text;
    if (startsWith(bytes, kUtf8Bom)) {
        // The mark stays the first character of the first line.
        file.encodingLabel = "UTF8";
        text.assign(bytes);
    } else if (startsWith(bytes, "\xFF\xFE")) {
        // The mark is decoded too, as U+FEFF.
        file.encodingLabel = "Unicode";
        text = utf16leToUtf8(bytes);
    } else {
        file.encodingLabel = guessEncoding(bytes);
        if (startsWith(file.encodingLabel, "cp")) {
            file.encodingLabel = "Windows";
            text = cp1251ToUtf8(bytes);
        } else {
            text.assign(bytes);
        }
    }

    replaceAllInPlace(text, "\xC2\xA0", " "); // no-break space
    // The replacement table, row by row in this order.
    replaceAllInPlace(text, "\xE2\x80\xA6", "...");
    replaceAllInPlace(text, "?...", "?..");
    replaceAllInPlace(text, "?!...", "?!..");
    replaceAllInPlace(text, "!...", "!..");
    replaceAllInPlace(text, ",-", ", -");

    file.lines = splitLines(text);
    return file;
}

TxtFile readTxtFile(const std::string& fileName) {
    std::string bytes = readWholeFile(fileName);
    if (looksBinary(bytes))
        throw UserError("Файл " + fileName + " не похож на текстовый: в нём есть нулевые байты.");
    return decodeTxtBytes(bytes);
}

Lines PrepareText(const Lines& lines, bool cutAtFullStop) {
    auto isCutDelim = [cutAtFullStop](char c) { return c == ',' || c == ';' || (cutAtFullStop && c == '.'); };
    Lines out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        // A character takes at least one byte: a line of 1024 bytes or fewer is short.
        if (line.size() <= kLongLineLimit) {
            out.push_back(line);
            continue;
        }
        const std::string_view s = line;
        std::size_t restChars = codePointCount(s);
        std::size_t restBytePos = 0;
        // The rest is never copied until it is cut off, so a huge line costs linear time.
        while (restChars > kLongLineLimit) {
            // The first word (run outside the cut delimiters) that begins past the rest's
            // first 1024 bytes.
            std::size_t wordBytePos = restBytePos + kLongLineLimit;
            while (wordBytePos < s.size() && !(isCutDelim(s[wordBytePos - 1]) && !isCutDelim(s[wordBytePos])))
                ++wordBytePos;
            if (wordBytePos >= s.size()) break;
            // The piece ends with the word's first character, whole.
            std::size_t pieceEnd = wordBytePos;
            decodeUtf8(s, pieceEnd);
            std::string_view piece = s.substr(restBytePos, pieceEnd - restBytePos);
            out.emplace_back(piece);
            restChars -= codePointCount(piece);
            restBytePos = pieceEnd;
        }
        out.emplace_back(s.substr(restBytePos));
    }
    return out;
}

Lines collapseFb2BlankLines(const Lines& workLines) {
    // Rejoined the way a line list's text is (every line ended by a break), then split
    // again, so that a line holding line breaks becomes several lines.
    std::size_t total = 0;
    for (const auto& l : workLines) total += l.size() + 2;
    std::string text;
    text.reserve(total);
    for (const auto& l : workLines) {
        text.append(l);
        text.append("\r\n");
    }
    Lines lines = splitLines(text);
    Lines out;
    out.reserve(lines.size());
    int blankRun = 0;
    for (auto& line : lines) {
        if (!isBlankLine(line)) {
            blankRun = 0;
            out.push_back(std::move(line));
            continue;
        }
        ++blankRun;
        if (blankRun == 1 || blankRun > 3) continue;
        out.emplace_back();
    }
    return out;
}

OpenedDocument openDocument(const std::string& fileName, Progress* progress) {
    if (!fileExists(fileName)) {
        // readWholeFile tells a folder or an unreadable path from a missing file.
        readWholeFile(fileName);
        throw UserError("Файл " + fileName + " не найден.");
    }
    if (progress) {
        progress->status("Ожидайте завершения загрузки...");
        progress->pumpEvents();
    }
    OpenedDocument doc;
    if (lowerFileExt(fileName) == ".fb2") {
        doc.fb2 = true;
        doc.viewLines = collapseFb2BlankLines(OpenFb2(fileName));
        doc.preparedLines = doc.viewLines;
    } else {
        TxtFile txt = readTxtFile(fileName);
        doc.encodingLabel = std::move(txt.encodingLabel);
        doc.preparedLines = PrepareText(txt.lines, true);
        for (auto& line : doc.preparedLines)
            if (!line.empty() && isBlankLine(line)) line.clear();
        doc.viewLines = doc.preparedLines;
    }
    doc.counts = countLines(doc.viewLines);
    return doc;
}

TextCounts countText(std::string_view wholeText) {
    return TextCounts{countStatusWords(wholeText), countCodePoints(wholeText)};
}

TextCounts countLines(const Lines& lines) {
    // CR LF separates words, so no word spans two lines.
    TextCounts counts;
    for (const auto& line : lines) {
        counts.words += countStatusWords(line);
        counts.chars += countCodePoints(line);
    }
    if (!lines.empty()) counts.chars += 2 * (lines.size() - 1);
    return counts;
}

std::string documentStatusText(const std::string& fileName, const TextCounts& counts) {
    return fileName + ". Cлов: " + std::to_string(counts.words) + ". Cимволов: " + std::to_string(counts.chars);
}

SaveEncoding chooseSaveEncoding(int filterIndex, std::string_view encodingLabel) {
    if (filterIndex == 2 || (filterIndex == 1 && encodingLabel == "Windows")) return SaveEncoding::Windows1251;
    return SaveEncoding::Utf8;
}

std::string encodeForSave(std::string_view wholeText, SaveEncoding encoding) {
    if (encoding == SaveEncoding::Utf8) return std::string(wholeText);
    if (startsWith(wholeText, kUtf8Bom)) wholeText.remove_prefix(kUtf8Bom.size());
    return utf8ToCp1251(wholeText);
}

void saveDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding) {
    writeFileAtomic(fileName, encodeForSave(wholeText, encoding));
}

} // namespace akc
