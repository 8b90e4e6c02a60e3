#include "core/document/recent_files.h"

#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/lines.h"

#include <algorithm>
#include <map>

namespace akc {

namespace {

constexpr std::string_view kSection = "files";

bool samePath(const std::string& a, const std::string& b) {
    return toLowerUtf8(a) == toLowerUtf8(b);
}

std::string_view trimAscii(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "[name]" -> "name" (lower-cased); empty when the line is no section header.
std::string sectionName(std::string_view line) {
    line = trimAscii(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return {};
    return asciiLower(trimAscii(line.substr(1, line.size() - 2)));
}

} // namespace

void RecentFiles::add(const std::string& path) {
    // A name with a line break could not be stored in the INI file.
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
        return;
    remove(path);
    m_items.insert(m_items.begin(), path);
    if (m_items.size() > kMaxItems)
        m_items.resize(kMaxItems);
}

void RecentFiles::remove(const std::string& path) {
    std::erase_if(m_items, [&](const std::string& item) { return samePath(item, path); });
}

void RecentFiles::load(const std::string& iniPath) {
    m_items.clear();
    std::string bytes;
    try {
        if (!fileExists(iniPath))
            return;
        bytes = readWholeFile(iniPath);
    } catch (const UserError&) {
        return;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    std::map<int, std::string> byIndex;
    bool inFiles = false;
    for (const auto& raw : splitLines(bytes)) {
        std::string_view line = trimAscii(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inFiles = sectionName(line) == kSection;
            continue;
        }
        if (!inFiles)
            continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string key = asciiLower(trimAscii(line.substr(0, eq)));
        std::string_view value = trimAscii(line.substr(eq + 1));
        if (!key.starts_with("item_") || key.size() != 6 || key[5] < '0' || key[5] > '5' || value.empty())
            continue;
        byIndex[key[5] - '0'] = std::string(value);
    }
    for (const auto& entry : byIndex) {
        const std::string& path = entry.second; // clang 14 cannot capture a structured binding
        if (m_items.size() >= kMaxItems)
            break;
        if (std::none_of(m_items.begin(), m_items.end(),
                         [&](const std::string& p) { return samePath(p, path); }))
            m_items.push_back(path);
    }
}

void RecentFiles::save(const std::string& iniPath) const {
    // Keep whatever other sections the file holds; the "Files" section is rewritten.
    std::string kept;
    try {
        if (fileExists(iniPath)) {
            bool inFiles = false;
            std::string bytes = readWholeFile(iniPath);
            // As in load: a byte-order mark would hide a "Files" header on the first line,
            // and that old list would be kept beside the new one. The mark is written
            // back, so the kept lines read as they did (a second mark stays text).
            if (bytes.starts_with("\xEF\xBB\xBF")) {
                bytes.erase(0, 3);
                kept = "\xEF\xBB\xBF";
            }
            for (const auto& line : splitLines(bytes)) {
                if (trimAscii(line).starts_with("["))
                    inFiles = sectionName(line) == kSection;
                if (!inFiles) {
                    kept += line;
                    kept += "\r\n";
                }
            }
        }
    } catch (const UserError&) {
        kept.clear();
    }
    std::string out = kept;
    out += "[Files]\r\n";
    for (std::size_t i = 0; i < m_items.size(); ++i)
        out += "Item_" + std::to_string(i) + "=" + m_items[i] + "\r\n";
    writeFileAtomic(iniPath, out);
}

} // namespace akc
