/*
 * Reads a homograph list and keeps it in two forms: a sorted list of entries without duplicates,
 * and a map from each lower-cased key to the first line that has it. LoadHomographsList reads and
 * decodes the file and hands the lines to assign, which builds both. Lookups through variants go
 * by the map and cut the stored line into items. The map holds line numbers, so the lines and the
 * map must be replaced together.
 */
#include "core/homographs/dictionary.h"

#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"

#include <algorithm>

namespace akc {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isLowControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimControls(std::string_view s) {
    while (!s.empty() && isLowControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isLowControl(s.back()))
        s.remove_suffix(1);
    return s;
}
} // namespace

Lines decodeListFile(std::string_view bytes) {
    // The mark is looked for anywhere in the bytes, not just at the start; without it they are
    // taken as CP1251.
    if (bytes.find(kBom) != std::string_view::npos)
        return splitLines(bytes);
    // Line breaks are the same bytes in both encodings, so converting line by line
    // equals converting the joined text.
    return splitLines(cp1251ToUtf8(bytes));
}

std::string_view homographKey(std::string_view line) {
    auto eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::vector<std::string> homographItems(std::string_view line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // i runs one past the last byte so that the final item is closed too. "a = b, ,c" gives "a",
    // "b" and "c": the key is the first item, and blank items are dropped.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',' || line[i] == '=') {
            auto item = trimControls(line.substr(start, i - start));
            if (!item.empty())
                items.emplace_back(item);
            start = i + 1;
        }
    }
    return items;
}

void HomographDictionary::clear() {
    m_lines.clear();
    m_entries.clear();
    m_firstLineOfKey.clear();
}

void HomographDictionary::assign(Lines lines) {
    clear();
    m_lines = std::move(lines);
    struct Keyed {
        std::string lower;
        std::size_t line;
    };
    std::vector<Keyed> keyed;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto& l = m_lines[i];
        // A line without "=" stays in m_lines, which keeps the numbering, but gets neither an
        // entry nor a key.
        if (l.find('=') == std::string::npos)
            continue;
        keyed.push_back({toLowerUtf8(l), i});
        // try_emplace leaves an existing key alone, so the first line in the file wins over later
        // ones with the same key.
        m_firstLineOfKey.try_emplace(toLowerUtf8(homographKey(l)), i);
    }
    // Sorted by the lower-cased line; a stable sort keeps the first in file order
    // at the front of a run of case-duplicates.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.lower < b.lower; });
    m_entries.reserve(keyed.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        // Sorting puts equal lines side by side, so comparing with the previous one is enough.
        // From "B=1", "a=2", "b=1" the entries are "a=2" and "B=1", in their original spelling.
        if (k > 0 && keyed[k].lower == keyed[k - 1].lower)
            continue;
        m_entries.push_back(m_lines[keyed[k].line]);
    }
}

std::vector<std::string> HomographDictionary::variants(std::string_view homograph) const {
    auto it = m_firstLineOfKey.find(toLowerUtf8(homograph));
    if (it == m_firstLineOfKey.end())
        return {};
    // The items come from the whole line, so the result starts with the homograph itself as the
    // file spells it.
    return homographItems(m_lines[it->second]);
}

DictionaryLoadResult LoadHomographsList(HomographDictionary& dict, const std::string& fileName) {
    DictionaryLoadResult result;
    try {
        std::string bytes = readWholeFile(fileName);
        // assign runs only after the file has been read and decoded, so a failure before it leaves
        // the previous dictionary in place, and the count below is then of those entries.
        dict.assign(decodeListFile(bytes));
        result.ok = true;
    } catch (const UserError& e) {
        result.errorMessage = std::string("Ошибка загрузки списка омографов: ") + e.what();
    } catch (const std::exception& e) {
        result.errorMessage = std::string("Ошибка загрузки списка омографов: ") + e.what();
    }
    result.statusText = "Омографы загружены. Всего: " + std::to_string(dict.entryCount()) + ". Файл " +
                        extractFileName(fileName);
    return result;
}

} // namespace akc
