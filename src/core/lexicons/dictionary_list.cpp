#include "core/lexicons/dictionary_list.h"

#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"

namespace akc {

namespace {

std::string decodeList(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return utf16leToUtf8(bytes.substr(2));
    // The bytes after a UTF-8 mark are checked too: a list an editor marked wrongly
    // must not give a path that is not text.
    const std::string_view rest = bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    return isValidUtf8(rest) ? std::string(rest) : cp1251ToUtf8(rest);
}

} // namespace

Lines parseDictionaryList(std::string_view bytes) {
    Lines out;
    for (auto& line : splitLines(decodeList(bytes))) {
        // Marks at a line's start (an editor's own, or lists joined together) are no part
        // of a path; kept, the first path would lose them on the next save and read.
        std::size_t marks = 0;
        while (line.compare(marks, 3, "\xEF\xBB\xBF") == 0)
            marks += 3;
        line.erase(0, marks);
        if (!trimControlBytes(line).empty())
            out.push_back(std::move(line));
    }
    return out;
}

Lines readDictionaryList(const std::string& path) {
    return parseDictionaryList(readWholeFile(path));
}

std::string dictionaryListText(const Lines& paths) {
    std::string out;
    for (const auto& p : paths)
        out.append(p).append("\r\n");
    return out;
}

void writeDictionaryList(const std::string& path, const Lines& paths) {
    writeFileAtomic(path, dictionaryListText(paths));
}

} // namespace akc
