#pragma once
// An error the user must see. what() holds the program's own Russian message,
// which the GUI shows in a message box and the CLI prints to stderr.
#include <stdexcept>
#include <string>

namespace akc {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace akc
