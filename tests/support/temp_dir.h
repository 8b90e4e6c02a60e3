/*
 * Creates a uniquely named folder under the system's temporary path and ties its life to the
 * object, with helpers that write and read whole files as raw bytes.
 */
#pragma once
// A fresh folder per test, removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace akc::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "akc-doc-XXXXXX").string();
        // mkdtemp fills in the name within tmpl itself, so m_path can be set only afterwards.
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, so a folder a test made read-only can still be emptied; ec
        // keeps filesystem errors from throwing out of the destructor.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(std::string_view name) const { return (m_path / name).string(); }
    std::string write(std::string_view name, std::string_view bytes) const {
        std::string p = path(name);
        // The temporary stream closes at the end of this statement, before the path is returned.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::filesystem::path& dir() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace akc::test
