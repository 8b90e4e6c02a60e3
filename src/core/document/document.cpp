#include "core/document/document.h"

#include "core/document/epub.h"
#include "core/document/fb2.h"
#include "core/document/text_counts.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/normalise.h"
#include "core/text/progress.h"
#include "core/text/trim.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace akc {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kLongLineLimit = 1024;

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A NUL character anywhere: not a text document. Looking at the whole file, not only
// its start, keeps a document that opened from being refused once saved, when
// normalisation or re-encoding has moved a NUL nearer the start.
bool looksBinary(std::string_view bytes) {
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        // UTF-16: a code unit of two zero bytes.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                return true;
        return false;
    }
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

} // namespace

namespace {

// guessEncoding; `valid` tells whether "utf8" bytes need no repair.
std::string guessEncodingOf(std::string_view bytes, bool& valid) {
    valid = true;
    if (bytes.empty())
        return {};
    if (startsWith(bytes, "\xFE\xFF"))
        return "ucs2be";
    constexpr std::string_view directive = "{%encoding ";
    if (bytes.size() >= directive.size()) {
        bool match = true;
        for (std::size_t k = 0; k < directive.size() && match; ++k)
            match = asciiLower(bytes[k]) == directive[k];
        if (match) {
            std::size_t p = directive.size();
            while (p < bytes.size() && bytes[p] == ' ')
                ++p;
            std::string name;
            for (; p < bytes.size(); ++p) {
                char c = bytes[p];
                bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_';
                if (!nameChar)
                    break;
                if (c != '-' && c != '_')
                    name += asciiLower(c);
            }
            if (!name.empty()) {
                valid = name != "utf8" || validUtf8(bytes);
                return name;
            }
        }
    }
    if (validUtf8(bytes))
        return "utf8";
    // A UTF-8 book cut inside its last letter, or with a stray byte, is still UTF-8.
    valid = false;
    if (isMostlyUtf8(bytes))
        return "utf8";
    return "cp1251";
}

// UTF-8 bytes as text: taken over (or copied) when valid, else with each ill-formed
// piece replaced by U+FFFD and counted in `bad`.
std::string utf8Text(std::string_view bytes, std::string* owned, bool valid, std::size_t& bad) {
    if (!valid)
        return repairUtf8(bytes, bad);
    std::string text;
    if (owned)
        text.swap(*owned);
    else
        text.assign(bytes);
    return text;
}

} // namespace

std::string guessEncoding(std::string_view bytes) {
    bool valid = true;
    return guessEncodingOf(bytes, valid);
}

namespace {

// UTF-16 big-endian bytes as the little-endian kind (a trailing odd byte ignored).
std::string swapBytePairs(std::string_view bytes) {
    std::string swapped(bytes.substr(0, bytes.size() & ~std::size_t(1)));
    for (std::size_t i = 0; i < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

// `owned`, when not null, holds the same bytes and may be taken over instead of copied;
// `bytes` is not used once they have been taken. A byte-order mark tells the encoding and
// goes with the file (its label says that it had one): it never becomes a character.
TxtFile decodeTxt(std::string_view bytes, std::string* owned) {
    TxtFile file;
    std::string text;
    if (startsWith(bytes, kUtf8Bom)) {
        file.encodingLabel = "UTF8";
        // The mark is valid UTF-8 and stays through a repair: it goes afterwards.
        text = utf8Text(bytes, owned, validUtf8(bytes.substr(kUtf8Bom.size())), file.badUtf8);
        text.erase(0, kUtf8Bom.size());
    } else if (startsWith(bytes, "\xFF\xFE")) {
        file.encodingLabel = "Unicode";
        text = utf16leToUtf8(bytes.substr(2));
    } else if (startsWith(bytes, "\xFE\xFF")) {
        // Big-endian UTF-16 keeps the guess's label but is decoded like the little-endian
        // kind; its raw bytes would put a NUL between the letters.
        file.encodingLabel = guessEncoding(bytes);
        text = utf16leToUtf8(swapBytePairs(bytes.substr(2)));
    } else {
        bool valid = true;
        file.encodingLabel = guessEncodingOf(bytes, valid);
        if (startsWith(file.encodingLabel, "cp")) {
            file.encodingLabel = "Windows";
            text = cp1251ToUtf8(bytes);
        } else {
            text = utf8Text(bytes, owned, valid || file.encodingLabel != "utf8", file.badUtf8);
        }
    }

    normaliseText(text);
    file.lines = splitLines(text);
    return file;
}

} // namespace

TxtFile decodeTxtBytes(std::string_view bytes) {
    return decodeTxt(bytes, nullptr);
}

void refuseBinaryText(std::string_view bytes, const std::string& fileName) {
    if (looksBinary(bytes))
        throw UserError("Файл " + fileName + " не похож на текстовый: в нём есть нулевые байты.");
}

TxtFile readTxtFile(const std::string& fileName) {
    std::string bytes = readWholeFile(fileName);
    refuseBinaryText(bytes, fileName);
    return decodeTxt(bytes, &bytes);
}

namespace {

template <class LinesRef> Lines prepareLines(LinesRef&& lines, bool cutAtFullStop) {
    auto isCutDelim = [cutAtFullStop](char c) { return c == ',' || c == ';' || (cutAtFullStop && c == '.'); };
    Lines out;
    out.reserve(lines.size());
    for (auto& line : lines) {
        // A character takes at least one byte: a line of 1024 bytes or fewer is short.
        if (line.size() <= kLongLineLimit) {
            if constexpr (std::is_const_v<std::remove_reference_t<decltype(line)>>)
                out.push_back(line);
            else
                out.push_back(std::move(line));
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
            if (wordBytePos >= s.size())
                break;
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

} // namespace

Lines PrepareText(const Lines& lines, bool cutAtFullStop) {
    return prepareLines(lines, cutAtFullStop);
}
Lines PrepareText(Lines&& lines, bool cutAtFullStop) {
    return prepareLines(lines, cutAtFullStop);
}

Lines collapseFb2BlankLines(const Lines& workLines) {
    std::vector<Chapter> none;
    return collapseFb2BlankLines(Lines(workLines), {}, none);
}

Lines collapseFb2BlankLines(Lines&& workLines, const std::vector<WorkLinePlace>& starts,
                            std::vector<Chapter>& chapters) {
    // Each work line as the lines it holds (a line list's text ends every line with a
    // break, so a work line ending in one holds an empty line after it).
    Lines out;
    out.reserve(workLines.size());
    int blankRun = 0;
    std::size_t next = 0; // the first chapter not yet placed
    std::size_t workIndex = 0;
    auto keep = [&](std::string&& line, std::size_t piece) {
        if (!isBlankLine(line)) {
            blankRun = 0;
            for (;
                 next < chapters.size() && (starts[next].line < workIndex ||
                                            (starts[next].line == workIndex && starts[next].piece <= piece));
                 ++next)
                chapters[next].line = out.size();
            out.push_back(std::move(line));
            return;
        }
        ++blankRun;
        if (blankRun == 1 || blankRun > 3)
            return;
        out.emplace_back();
    };
    for (; workIndex < workLines.size(); ++workIndex) {
        std::string& work = workLines[workIndex];
        if (!std::memchr(work.data(), '\r', work.size()) && !std::memchr(work.data(), '\n', work.size())) {
            keep(std::move(work), 0);
            continue;
        }
        std::size_t pieces = 0;
        forEachLineOf(work, [&](std::string_view piece, std::size_t, std::size_t k) {
            keep(std::string(piece), k);
            pieces = k + 1;
        });
        if (work.back() == '\r' || work.back() == '\n')
            keep(std::string(), pieces);
    }
    chapters.resize(next);
    return out;
}

DocumentFormat documentFormatOf(const std::string& fileName) {
    const std::string ext = lowerFileExt(fileName);
    if (ext == ".fb2")
        return DocumentFormat::Fb2;
    if (ext == ".epub")
        return DocumentFormat::Epub;
    return DocumentFormat::Text;
}

OpenedDocument openDocument(const std::string& fileName, Progress* progress) {
    if (!fileExists(fileName)) {
        // readWholeFile tells a folder or an unreadable path from a missing file.
        readWholeFile(fileName);
        throw UserError("Файл " + fileName + " не найден.");
    }
    if (progress)
        progress->status("Ожидайте завершения загрузки...");
    OpenedDocument doc;
    doc.format = documentFormatOf(fileName);
    switch (doc.format) {
    case DocumentFormat::Fb2: {
        Fb2Book book = readFb2Book(readWholeFile(fileName));
        doc.viewLines =
            collapseFb2BlankLines(std::move(book.workLines), book.chapterStarts, book.info.chapters);
        doc.book = std::move(book.info);
        doc.preparedLines = doc.viewLines;
        break;
    }
    case DocumentFormat::Epub: {
        // Its lines come normalised as a text file's are (unlike an FB2's).
        EpubBook book = readEpubBook(readWholeFile(fileName), fileName);
        doc.viewLines =
            collapseFb2BlankLines(std::move(book.workLines), book.chapterStarts, book.info.chapters);
        doc.book = std::move(book.info);
        doc.preparedLines = doc.viewLines;
        break;
    }
    case DocumentFormat::Text: {
        TxtFile txt = readTxtFile(fileName);
        doc.encodingLabel = std::move(txt.encodingLabel);
        doc.badUtf8 = txt.badUtf8;
        doc.preparedLines = PrepareText(std::move(txt.lines), true);
        for (auto& line : doc.preparedLines)
            if (!line.empty() && isBlankLine(line))
                line.clear();
        doc.viewLines = doc.preparedLines;
        break;
    }
    }
    doc.counts = countLines(doc.viewLines);
    return doc;
}

std::string documentStatusText(const std::string& fileName, const TextCounts& counts) {
    return fileName + ". Cлов: " + std::to_string(counts.words) +
           ". Cимволов: " + std::to_string(counts.chars);
}

std::string badUtf8Notice(std::size_t badUtf8) {
    return "Повреждённых мест в UTF-8: " + std::to_string(badUtf8) + " (заменены знаком «\xEF\xBF\xBD»).";
}

SaveEncoding chooseSaveEncoding(int filterIndex, std::string_view encodingLabel) {
    if (filterIndex == 2 || (filterIndex == 1 && encodingLabel == "Windows"))
        return SaveEncoding::Windows1251;
    if (encodingLabel == "UTF8" || encodingLabel == "Unicode" || encodingLabel == "ucs2be")
        return SaveEncoding::Utf8WithBom;
    return SaveEncoding::Utf8;
}

namespace {
// The part of the text a Windows-1251 save converts: all but a leading byte-order mark.
std::string_view withoutLeadingBom(std::string_view wholeText) {
    if (startsWith(wholeText, kUtf8Bom))
        wholeText.remove_prefix(kUtf8Bom.size());
    return wholeText;
}
} // namespace

std::string encodeForSave(std::string_view wholeText, SaveEncoding encoding) {
    if (encoding == SaveEncoding::Utf8)
        return std::string(wholeText);
    // The mark is the file's: a U+FEFF that begins the text is a character of it, kept
    // after the mark (else it would be taken for the mark when the file is opened).
    if (encoding == SaveEncoding::Utf8WithBom)
        return std::string(kUtf8Bom) + std::string(wholeText);
    return utf8ToCp1251(withoutLeadingBom(wholeText));
}

Cp1251Losses cp1251Losses(std::string_view wholeText) {
    const std::string_view text = withoutLeadingBom(wholeText);
    // The encoder itself decides what is dropped: one byte out per character kept.
    const std::size_t dropped = codePointCount(text) - utf8ToCp1251(text).size();
    // U+0301 in UTF-8: CC is never a continuation byte, so no other character holds these two.
    constexpr std::string_view kStressMark = "\xCC\x81";
    Cp1251Losses losses;
    for (auto at = text.find(kStressMark); at != std::string_view::npos; at = text.find(kStressMark, at + 2))
        ++losses.stressMarks;
    losses.others = dropped - losses.stressMarks;
    return losses;
}

std::string cp1251LossQuestion(const Cp1251Losses& losses) {
    return "В тексте есть символы, которых нет в кодировке Windows-1251 (знаков ударения: " +
           std::to_string(losses.stressMarks) + ", других: " + std::to_string(losses.others) +
           "). Сохранить в UTF-8?";
}

std::string savedStatusText(const std::string& fileName) {
    return "Файл " + fileName + " сохранен.";
}

std::string savedWithLossesStatusText(const std::string& fileName, const Cp1251Losses& losses) {
    return "Файл " + fileName +
           " сохранен в Windows-1251 без знаков ударения: " + std::to_string(losses.stressMarks) +
           " (других символов: " + std::to_string(losses.others) +
           "). В документе они остались, он не сохранён полностью.";
}

void saveDocument(const std::string& fileName, std::string_view wholeText, SaveEncoding encoding) {
    writeFileAtomic(fileName, encodeForSave(wholeText, encoding));
}

} // namespace akc
