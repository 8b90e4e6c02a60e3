#pragma once
// The options and FILE arguments of a subcommand, parsed once for all of them, so
// every subcommand answers a bad call with the same kind of usage message.
#include "cli/command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace akc::cli {

struct OptionSpec {
    std::string name;      // "-o", "--dict", "--ansi"
    std::string valueName; // what must follow it ("имя файла"); empty for a flag
};

class ParsedArgs {
public:
    std::vector<std::string> positionals;
    std::vector<std::pair<std::string, std::string>> options; // in the order given

    bool has(const std::string& name) const;
    // The last value given to the option, or fallback.
    std::string value(const std::string& name, const std::string& fallback = {}) const;
    std::vector<std::string> values(const std::string& name) const;
};

// Parses args against the options; "-" alone is an argument, any other word that starts
// with "-" must be a known option, until the first "--", after which every argument is
// one (a file or a word that begins with "-"). Exactly `positionals` arguments are
// expected (the first one is the file), or from `positionals` to `maxPositionals` when
// that is larger. With `optionsUntil`, the options also end after that many arguments
// (a command whose words follow its file). On a bad call prints the usage error and
// returns nullopt; the caller then returns kUsage.
std::optional<ParsedArgs> parseArgs(const std::string& command, const Args& args,
                                    const std::vector<OptionSpec>& options, std::size_t positionals = 1,
                                    std::size_t maxPositionals = 0, std::size_t optionsUntil = SIZE_MAX);

// The end of the options: "--".
inline constexpr std::string_view kEndOfOptions = "--";

// A non-negative integer option value; nullopt when it is not one.
std::optional<int> parseCount(const std::string& s);

// Refuses (UserError naming the file) an output that is one of the command's input files
// and would get another kind of content than it holds.
void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs);

} // namespace akc::cli
