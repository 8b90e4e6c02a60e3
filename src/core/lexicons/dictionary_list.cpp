#include "core/lexicons/dictionary_list.h"

#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"

namespace akc {

Lines parseDictionaryList(std::string_view bytes) {
    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        text = utf16leToUtf8(bytes.substr(2));
    else if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = std::string(bytes.substr(3));
    else if (isValidUtf8(bytes))
        text = std::string(bytes);
    else
        text = cp1251ToUtf8(bytes);
    Lines out;
    for (auto& line : splitLines(text))
        if (!trimControlBytes(line).empty())
            out.push_back(std::move(line));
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
