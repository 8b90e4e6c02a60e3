/*
 * Holds settings as sections of keyed values, each value a text or a list, and converts them to
 * and from XML. Loading replaces the whole content and keeps the texts unparsed; the typed getters
 * parse on each call, so a malformed number shows up when it is asked for, not when the file is
 * read. The scalar setters format their value and store it as text. The functions at the end pick
 * the file's path from the program folder and the environment.
 */
#include "core/settings/settings_store.h"

#include "core/text/error.h"
#include "core/text/fileio.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace akc {

namespace {

constexpr const char* RootName = "akcentum";
constexpr const char* FormName = "form";
constexpr const char* EntryName = "entry";
constexpr const char* ItemName = "item";

// Folds A to Z only and ignores the locale; the bytes of other UTF-8 characters must match
// exactly.
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Cuts blanks and control bytes at both ends. Without the cast to unsigned char, UTF-8 bytes from
// 0x80 up would be negative where char is signed, count as below a space and be cut off too.
std::string_view trimAscii(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

bool SettingsStore::loadFromString(std::string_view xml) {
    m_sections.clear();
    pugi::xml_document doc;
    // Keep a value made of blanks only (parse_ws_pcdata_single), drop indentation. Line
    // breaks are taken as written (no parse_eol): the writer puts a CR into the file as it
    // is, and turning it into LF on reading would change the value.
    const auto result = doc.load_buffer(
        xml.data(), xml.size(), (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol,
        pugi::encoding_utf8);
    // pugixml keeps the nodes it parsed before an error, so without this test a truncated file
    // would load in part and pass for a complete one.
    if (!result)
        return false;
    const auto root = doc.child(RootName);
    if (!root)
        return false;
    for (auto form : root.children(FormName)) {
        const std::string formName = form.attribute("name").as_string();
        if (formName.empty())
            continue;
        // Forms that share a name are merged into one section. A form without entries still
        // creates its section, so the store is then not empty().
        auto& section = m_sections[formName];
        for (auto entry : form.children(EntryName)) {
            const std::string key = entry.attribute("key").as_string();
            if (key.empty())
                continue;
            Value value;
            // The attribute is what tells a list without items from an empty text. An entry that
            // has items is taken as a list even without it.
            if (entry.attribute("list").as_bool() || entry.child(ItemName)) {
                value.isList = true;
                for (auto item : entry.children(ItemName))
                    value.items.emplace_back(item.text().as_string());
            } else {
                value.text = entry.text().as_string();
            }
            // When a key occurs twice in a section, the later entry wins.
            section[key] = std::move(value);
        }
    }
    return true;
}

bool SettingsStore::loadFromFile(const std::string& path) {
    // Cleared here as well, because a failed read returns before loadFromString can do it and the
    // old settings would stay.
    m_sections.clear();
    std::string bytes;
    try {
        // The same reader as every other file: a huge file is refused before it is read.
        bytes = readWholeFile(path);
    } catch (const UserError&) {
        return false;
    }
    return loadFromString(bytes);
}

// The maps are ordered, so equal content gives the same document whatever order the values were
// set in; the order of a loaded file is not kept.
std::string SettingsStore::toXml() const {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto root = doc.append_child(RootName);
    for (const auto& [formName, section] : m_sections) {
        auto form = root.append_child(FormName);
        form.append_attribute("name") = formName.c_str();
        for (const auto& [key, value] : section) {
            auto entry = form.append_child(EntryName);
            entry.append_attribute("key") = key.c_str();
            if (value.isList) {
                entry.append_attribute("list") = "true";
                for (const auto& item : value.items)
                    entry.append_child(ItemName).text().set(item.c_str());
            } else if (!value.text.empty()) {
                entry.text().set(value.text.c_str());
            }
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

void SettingsStore::saveToFile(const std::string& path) const {
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        // A failure here is not reported: the write below then fails for want of the folder, and
        // that is the error the caller sees.
        std::filesystem::create_directories(folder, ec);
    }
    writeFileAtomic(path, toXml());
}

// The pointer stays good while other entries are added, since std::map does not move its nodes;
// removing the entry, clearing or loading ends it.
const SettingsStore::Value* SettingsStore::find(std::string_view section, std::string_view key) const {
    const auto s = m_sections.find(section);
    if (s == m_sections.end())
        return nullptr;
    const auto e = s->second.find(key);
    return e == s->second.end() ? nullptr : &e->second;
}

// Returns the entry, creating section and key when they are new. A reused entry still holds its
// old value, so the caller must set the list flag, the text and the items together.
SettingsStore::Value& SettingsStore::slot(std::string_view section, std::string_view key) {
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        s = m_sections.emplace(std::string(section), Section{}).first;
    auto e = s->second.find(key);
    if (e == s->second.end())
        e = s->second.emplace(std::string(key), Value{}).first;
    return e->second;
}

bool SettingsStore::has(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

// A section that loses its last entry stays in the map, so sectionNames() still lists it and
// toXml() writes it.
void SettingsStore::remove(std::string_view section, std::string_view key) {
    const auto s = m_sections.find(section);
    if (s == m_sections.end())
        return;
    const auto e = s->second.find(key);
    if (e != s->second.end())
        s->second.erase(e);
}

const SettingsStore::Section* SettingsStore::section(std::string_view name) const {
    const auto s = m_sections.find(name);
    return s == m_sections.end() ? nullptr : &s->second;
}

std::vector<std::string> SettingsStore::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : m_sections)
        names.push_back(name);
    return names;
}

std::optional<std::string> SettingsStore::getString(std::string_view section, std::string_view key) const {
    const auto* v = find(section, key);
    // Refusing lists here makes getInt, getBool and getColor refuse them too.
    if (!v || v->isList)
        return std::nullopt;
    return v->text;
}

std::optional<long long> SettingsStore::getInt(std::string_view section, std::string_view key) const {
    const auto text = getString(section, key);
    return text ? parseInt(*text) : std::nullopt;
}

std::optional<bool> SettingsStore::getBool(std::string_view section, std::string_view key) const {
    const auto text = getString(section, key);
    return text ? parseBool(*text) : std::nullopt;
}

std::optional<std::uint32_t> SettingsStore::getColor(std::string_view section, std::string_view key) const {
    const auto text = getString(section, key);
    return text ? parseColor(*text) : std::nullopt;
}

// A text that is not empty is never taken as a list of one item.
std::optional<std::vector<std::string>> SettingsStore::getList(std::string_view section,
                                                               std::string_view key) const {
    const auto* v = find(section, key);
    if (!v)
        return std::nullopt;
    if (v->isList)
        return v->items;
    // An empty list is written as an entry without items.
    if (v->text.empty())
        return std::vector<std::string>{};
    return std::nullopt;
}

void SettingsStore::setString(std::string_view section, std::string_view key, std::string_view value) {
    auto& v = slot(section, key);
    v.isList = false;
    // An entry that was a list drops its items, so that it never holds both forms.
    v.items.clear();
    v.text = std::string(value);
}

void SettingsStore::setInt(std::string_view section, std::string_view key, long long value) {
    setString(section, key, std::to_string(value));
}

void SettingsStore::setBool(std::string_view section, std::string_view key, bool value) {
    setString(section, key, boolText(value));
}

void SettingsStore::setColor(std::string_view section, std::string_view key, std::uint32_t rgb) {
    setString(section, key, colorText(rgb));
}

void SettingsStore::setList(std::string_view section, std::string_view key,
                            const std::vector<std::string>& items) {
    auto& v = slot(section, key);
    v.isList = true;
    v.text.clear();
    v.items = items;
}

// Words other than these, such as "yes", give nullopt and not false, so a caller's value_or
// default applies, even when that default is true.
std::optional<bool> SettingsStore::parseBool(std::string_view text) {
    text = trimAscii(text);
    if (equalsIgnoreAsciiCase(text, "true") || text == "1")
        return true;
    if (equalsIgnoreAsciiCase(text, "false") || text == "0")
        return false;
    return std::nullopt;
}

std::optional<long long> SettingsStore::parseInt(std::string_view text) {
    text = trimAscii(text);
    // from_chars takes a minus sign but no plus, so a plus is removed first: "+5" gives 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" stops at the p and is refused. A number too large for
    // long long sets ec and is refused as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string SettingsStore::colorText(std::uint32_t rgb) {
    // Room for "#", six digits and the closing zero. The mask keeps it to six digits: 0x12ABCDEF
    // gives "#ABCDEF".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return buf;
}

std::optional<std::uint32_t> SettingsStore::parseColor(std::string_view text) {
    text = trimAscii(text);
    // The fixed length keeps the value within 24 bits and rules out short forms such as "#FFF".
    if (text.size() != 7 || text.front() != '#')
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Works from its arguments alone and touches no file. With home "/home/u", no XDG folder and the
// executable name "app", the result is "/home/u/.config/akcentum/app.xml".
std::string settingsFilePath(const std::string& programFolder, const std::string& executableName,
                             bool inProgramFolder, const char* xdgConfigHome, const char* home) {
    const std::string fileName = executableName + ".xml";
    if (inProgramFolder)
        return (std::filesystem::path(programFolder) / fileName).string();
    std::filesystem::path base;
    // An XDG variable that is empty or relative is to be ignored.
    if (xdgConfigHome && *xdgConfigHome == '/')
        base = xdgConfigHome;
    else if (home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return (std::filesystem::path(programFolder) / fileName).string();
    return (base / "akcentum" / fileName).string();
}

std::string settingsFilePath(const std::string& programFolder, const std::string& executableName) {
    // An empty folder is looked up as the current one. The call below passes the empty name on,
    // which gives the bare file name and so the same file.
    const std::string folder = programFolder.empty() ? std::string(".") : programFolder;
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as having no file, where the
    // other overload of is_regular_file would throw.
    const bool portable =
        std::filesystem::is_regular_file(std::filesystem::path(folder) / (executableName + ".xml"), ec);
    return settingsFilePath(programFolder, executableName, portable, std::getenv("XDG_CONFIG_HOME"),
                            std::getenv("HOME"));
}

} // namespace akc
