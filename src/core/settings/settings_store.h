#pragma once
// The program's XML settings file: one section per form, entries named
// "Control.Property" holding text. Numbers are decimal, Booleans the words
// "True"/"False", colours "#RRGGBB", string lists a list of items.
//
// File layout:
//   <akcentum>
//     <form name="TForm2">
//       <entry key="SpinEdit1.Value">3</entry>
//       <entry key="List2.Strings"><item>/a.pls</item><item>/b.pls</item></entry>
//     </form>
//   </akcentum>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace akc {

class SettingsStore {
public:
    struct Value {
        bool isList = false;
        std::string text;
        std::vector<std::string> items;
    };
    using Section = std::map<std::string, Value, std::less<>>;

    // Parses a document; bytes that are not a settings document give an empty store
    // (a broken file must never stop the program from starting). Returns false then.
    bool loadFromString(std::string_view xml);
    // Reads the file; a missing, unreadable or malformed file gives an empty store.
    bool loadFromFile(const std::string& path);
    std::string toXml() const;
    // Temp file + rename, so a failed write keeps the previous file. Creates the
    // folder when missing. Throws UserError on failure.
    void saveToFile(const std::string& path) const;

    void clear() { m_sections.clear(); }
    bool empty() const { return m_sections.empty(); }
    bool has(std::string_view section, std::string_view key) const;
    void remove(std::string_view section, std::string_view key);
    const Section* section(std::string_view name) const;
    std::vector<std::string> sectionNames() const;

    // Typed access. A getter returns nullopt when the entry is missing or its text
    // is not a value of that type (a hand-edited file must not break a form).
    std::optional<std::string> getString(std::string_view section, std::string_view key) const;
    std::optional<long long> getInt(std::string_view section, std::string_view key) const;
    std::optional<bool> getBool(std::string_view section, std::string_view key) const;
    // 0xRRGGBB
    std::optional<std::uint32_t> getColor(std::string_view section, std::string_view key) const;
    std::optional<std::vector<std::string>> getList(std::string_view section, std::string_view key) const;

    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, long long value);
    void setBool(std::string_view section, std::string_view key, bool value);
    void setColor(std::string_view section, std::string_view key, std::uint32_t rgb);
    void setList(std::string_view section, std::string_view key, const std::vector<std::string>& items);

    // Text forms of the typed values, shared with the GUI side.
    static std::string boolText(bool value) { return value ? "True" : "False"; }
    static std::optional<bool> parseBool(std::string_view text);
    static std::optional<long long> parseInt(std::string_view text);
    static std::string colorText(std::uint32_t rgb);
    static std::optional<std::uint32_t> parseColor(std::string_view text);

private:
    const Value* find(std::string_view section, std::string_view key) const;
    Value& slot(std::string_view section, std::string_view key);

    std::map<std::string, Section, std::less<>> m_sections;
};

// Where the settings file lives: "<executable name>.xml" in $XDG_CONFIG_HOME/akcentum/
// (default ~/.config/akcentum/), whatever folder the program was installed to; a settings
// file already in the program folder is read and kept there (a portable copy), as is one
// with no home to go to. programFolder may end with a separator or not.
std::string settingsFilePath(const std::string& programFolder, const std::string& executableName);
// The same rule with the program folder's file found or not and the environment given.
std::string settingsFilePath(const std::string& programFolder, const std::string& executableName,
                             bool inProgramFolder, const char* xdgConfigHome, const char* home);

} // namespace akc
