/*
 * Picks the command that the arguments name, runs it and turns its outcome into the exit code.
 * Commands sit in one shared list, and a name may have several words. main() tries the longest
 * matching name first, then treats the first argument as a group of commands, and otherwise
 * reports an unknown command. The words after the name go to the command's run(), unless they ask
 * for its help.
 */
#include "cli/arg_parser.h"
#include "cli/command.h"

#include "core/text/error.h"

#include <algorithm>
#include <iostream>

namespace akc::cli {

std::vector<Command>& commands() {
    // Built on the first call, so code that runs before main() can add commands whatever the order
    // of static initialisation.
    static std::vector<Command> list;
    return list;
}

int usageError(const std::string& command, const std::string& message) {
    std::cerr << "akcentum-cli " << command << ": " << message << "\n"
              << "Справка: akcentum-cli " << command << " --help\n";
    return kUsage;
}

} // namespace akc::cli

using namespace akc::cli;

static void printList() {
    std::cout << "akcentum-cli: пакетная обработка текстов Акцентума\n\n"
              << "Использование: akcentum-cli КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n";
    // A copy: sorting it leaves the shared list in its own order.
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    // Summaries line up after 14 columns: a name of 5 bytes gets 9 spaces, one of 14 or more gets
    // a single space.
    for (const auto& c : list)
        std::cout << "  " << c.name << std::string(c.name.size() < 14 ? 14 - c.name.size() : 1, ' ')
                  << c.summary << "\n";
    std::cout << "\nakcentum-cli КОМАНДА --help: справка по команде.\n";
}

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    if (args.empty()) {
        printList();
        return kUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printList();
        return kOk;
    }
    // The longest registered name that the arguments start with ("omo dump" before "omo").
    const Command* best = nullptr;
    std::size_t bestWords = 0;
    for (const auto& c : commands()) {
        Args words;
        std::size_t start = 0;
        // For "omo dump" the first pass takes "omo" and sets start to 4, the second takes "dump"
        // and sets it to 9, past the size of 8, which ends the loop.
        while (start <= c.name.size()) {
            auto sp = c.name.find(' ', start);
            if (sp == std::string::npos)
                sp = c.name.size();
            words.push_back(c.name.substr(start, sp - start));
            start = sp + 1;
        }
        // The size test comes first, as std::equal would otherwise read past the end of args.
        if (words.size() <= args.size() && std::equal(words.begin(), words.end(), args.begin()) &&
            words.size() > bestWords) {
            best = &c;
            bestWords = words.size();
        }
    }
    if (!best) {
        // A command group ("omo", "pls"): its subcommands, as help or as a usage error.
        std::vector<const Command*> group;
        // The added space makes the first argument match a whole word, not the beginning of a
        // longer one.
        for (const auto& c : commands())
            if (c.name.rfind(args[0] + " ", 0) == 0)
                group.push_back(&c);
        if (!group.empty()) {
            const bool help = args.size() > 1 && (args[1] == "--help" || args[1] == "-h");
            std::ostream& out = help ? std::cout : std::cerr;
            if (!help)
                out << "akcentum-cli " << args[0] << ": укажите команду\n";
            out << "Использование: akcentum-cli " << args[0] << " КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n";
            std::sort(group.begin(), group.end(), [](auto* a, auto* b) { return a->name < b->name; });
            for (const Command* c : group)
                out << "  " << c->name << std::string(c->name.size() < 14 ? 14 - c->name.size() : 1, ' ')
                    << c->summary << "\n";
            return help ? kOk : kUsage;
        }
        std::cerr << "akcentum-cli: неизвестная команда \"" << args[0] << "\"\n";
        printList();
        return kUsage;
    }
    Args rest(args.begin() + static_cast<long>(bestWords), args.end());
    // After "--" even "--help" is a file or a word.
    const auto optionsEnd = std::find(rest.begin(), rest.end(), kEndOfOptions);
    if (std::find(rest.begin(), optionsEnd, "--help") != optionsEnd) {
        std::cout << best->help;
        return kOk;
    }
    // Both handlers give the same exit code; a UserError is printed as it stands, without the
    // prefix.
    try {
        return best->run(rest);
    } catch (const akc::UserError& e) {
        std::cerr << e.what() << "\n";
        return kUserError;
    } catch (const std::exception& e) {
        std::cerr << "Ошибка: " << e.what() << "\n";
        return kUserError;
    }
}
