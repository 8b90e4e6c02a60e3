#pragma once
// Subcommands register themselves here; main() dispatches on the first argument.
#include <functional>
#include <string>
#include <vector>

namespace akc::cli {

using Args = std::vector<std::string>;

struct Command {
    std::string name;                    // "open", "omo dump", ...
    std::string summary;                 // one line for the list
    std::string help;                    // full text of "SUB --help"
    std::function<int(const Args&)> run; // the arguments after the name; returns the exit status
};

std::vector<Command>& commands();

struct Register {
    explicit Register(Command c) { commands().push_back(std::move(c)); }
};

// Exit statuses.
constexpr int kOk = 0;
constexpr int kUserError = 1;
constexpr int kUsage = 2;

// Prints a usage error to stderr and returns kUsage.
int usageError(const std::string& command, const std::string& message);

} // namespace akc::cli
