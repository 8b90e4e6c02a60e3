#pragma once
// Runs akcentum-cli as a separate process and captures what it prints.
#include <string>
#include <vector>

namespace akc::test {

struct CliResult {
    int exitCode = -1; // the exit status; 128 + signal number when killed by a signal
    std::string out;   // stdout, byte for byte
    std::string err;   // stderr
};

// The built akcentum-cli (AKC_CLI).
std::string cliPath();

// Runs akcentum-cli with the arguments; `input` is fed to its stdin; `workDir`, when
// not empty, is its working directory.
CliResult runCli(const std::vector<std::string>& args, const std::string& input = {},
                 const std::string& workDir = {});
// The same with another executable (e.g. a copy of akcentum-cli in a folder of its own).
CliResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input = {}, const std::string& workDir = {});

// Whole-file helpers for the tests.
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

} // namespace akc::test

#include <filesystem>

namespace akc::test {

// A fresh folder for the files a test writes, removed at the end.
class CliTempDir {
public:
    CliTempDir();
    ~CliTempDir();
    CliTempDir(const CliTempDir&) = delete;
    CliTempDir& operator=(const CliTempDir&) = delete;
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

} // namespace akc::test
