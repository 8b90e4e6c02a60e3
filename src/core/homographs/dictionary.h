#pragma once
// The homograph dictionary: every line of the .hmg file (HomographLines) and its
// entry lines (HomographDictionary), sorted without regard to letter case.
#include "core/text/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace akc {

// The program's own list files (dictionary, exported list): UTF-8 when the bytes
// hold the byte-order mark anywhere (the mark stays in the text), else Windows-1251.
Lines decodeListFile(std::string_view bytes);

// Text before the first "=" (untrimmed); the whole line when it has no "=".
std::string_view homographKey(std::string_view line);
// The line split at every "," and "=", items trimmed of codes 0..32, empty ones skipped:
// the homograph first, then its variants.
std::vector<std::string> homographItems(std::string_view line);

class HomographDictionary {
public:
    // Replaces the whole content by these lines (already decoded to UTF-8).
    void assign(Lines lines);
    void clear();

    // HomographLines: every line in file order.
    const Lines& HomographLines() const { return m_lines; }
    // HomographDictionary: the entry lines, sorted case-insensitively, case-duplicates dropped.
    const std::vector<std::string>& entries() const { return m_entries; }
    std::size_t entryCount() const { return m_entries.size(); }
    // No dictionary loaded yet (HomographLines empty).
    bool empty() const { return m_lines.empty(); }

    // The variant lookup: items of the first line whose key equals homograph ignoring
    // letter case; empty when no line matches.
    std::vector<std::string> variants(std::string_view homograph) const;

private:
    Lines m_lines;
    std::vector<std::string> m_entries;
    // lower-cased key -> index of its first line in m_lines
    std::unordered_map<std::string, std::size_t> m_firstLineOfKey;
};

struct DictionaryLoadResult {
    bool ok = false;
    std::string errorMessage; // "Ошибка загрузки списка омографов: ..." when !ok
    std::string statusText;   // "Омографы загружены. Всего: N. Файл NAME"
};

// Loads the dictionary file. When the file can't be read, the dictionary keeps its
// old content and the result carries the message to show; the status line is
// produced in both cases.
DictionaryLoadResult LoadHomographsList(HomographDictionary& dict, const std::string& fileName);

} // namespace akc
