#pragma once
// The recent-files list: up to six full paths, newest first, persisted in an INI file
// ("History.ini") in the section "Files" with the keys Item_0 (newest) .. Item_5.
#include <cstddef>
#include <string>
#include <vector>

namespace akc {

class RecentFiles {
public:
    static constexpr std::size_t kMaxItems = 6;

    // Puts the path on top; a path already listed (compared without regard to letter
    // case) moves there instead of appearing twice. An empty name or one holding a line
    // break is not taken.
    void add(const std::string& path);
    void remove(const std::string& path);
    void clear() { m_items.clear(); }
    const std::vector<std::string>& items() const { return m_items; }

    // Replaces the list with the one stored in the file. A missing or unreadable file
    // gives an empty list; broken lines are skipped.
    void load(const std::string& iniPath);
    // Rewrites the section "Files" (other sections of the file are kept). Atomic;
    // throws UserError when the file cannot be written.
    void save(const std::string& iniPath) const;

private:
    std::vector<std::string> m_items;
};

} // namespace akc
