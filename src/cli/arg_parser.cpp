/*
 * Splits a command's arguments into options and positionals, and checks counts and output paths.
 * parseArgs walks the arguments once and keeps options in the order given, repeats included; the
 * lookups search that list afterwards. A bad command line is reported through usageError and gives
 * nullopt, while an output that is also an input throws UserError.
 */
#include "cli/arg_parser.h"

#include "core/text/error.h"

#include <filesystem>

#include <algorithm>

namespace akc::cli {

bool ParsedArgs::has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

// Searches from the end, so the last repeat wins. An option that takes no value is stored with an
// empty string, and that is returned instead of the fallback.
std::string ParsedArgs::value(const std::string& name, const std::string& fallback) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name)
            return it->second;
    return fallback;
}

std::vector<std::string> ParsedArgs::values(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& o : options)
        if (o.first == name)
            out.push_back(o.second);
    return out;
}

std::optional<ParsedArgs> parseArgs(const std::string& command, const Args& args,
                                    const std::vector<OptionSpec>& options, std::size_t positionals,
                                    std::size_t maxPositionals, std::size_t optionsUntil) {
    ParsedArgs parsed;
    const std::size_t most = std::max(positionals, maxPositionals);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the first marker is dropped; a later one counts as a positional.
        if (a == kEndOfOptions && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // With optionsUntil 1, "f -x" makes "-x" a positional.
        if (parsed.positionals.size() >= optionsUntil)
            optionsEnded = true;
        // A lone "-" is a positional.
        if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            auto option =
                std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.name == a; });
            if (option == options.end()) {
                usageError(command, "неизвестный параметр " + a);
                return std::nullopt;
            }
            if (option->valueName.empty()) {
                parsed.options.emplace_back(a, std::string());
                continue;
            }
            if (i + 1 >= args.size()) {
                usageError(command, "после " + a + " нужно " + option->valueName);
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, even with a leading dash.
            parsed.options.emplace_back(a, args[++i]);
        } else if (parsed.positionals.size() < most) {
            parsed.positionals.push_back(a);
        } else {
            usageError(command, "лишний аргумент " + a);
            return std::nullopt;
        }
    }
    if (parsed.positionals.size() < positionals) {
        usageError(command, "не указан файл");
        return std::nullopt;
    }
    return parsed;
}

std::optional<int> parseCount(const std::string& s) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so stoi cannot overflow. Signs
    // and spaces are refused.
    if (s.empty() || s.size() > 9 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(s);
}

void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs) {
    namespace fs = std::filesystem;
    if (output.empty())
        return;
    std::error_code ec;
    // Works for an output that does not exist yet.
    const fs::path out = fs::weakly_canonical(output, ec);
    for (const auto& input : inputs) {
        std::error_code e1, e2;
        // equivalent sees through hard links, but fails when neither file exists; comparing
        // resolved paths covers that case.
        const bool same =
            fs::equivalent(output, input, e1) || (!ec && out == fs::weakly_canonical(input, e2) && !e2);
        if (same)
            throw UserError("Файл " + output + " — входной файл команды: запись в него уничтожила бы его. " +
                            "Укажите другое имя.");
    }
}

} // namespace akc::cli
