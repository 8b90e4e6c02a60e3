#pragma once
// A progress line on stderr, only when stderr is a terminal and not silenced (--quiet):
// one line, rewritten in place.
#include "core/text/progress.h"

#include <iostream>
#include <unistd.h>

namespace akc::cli {

class TerminalProgress : public Progress {
public:
    TerminalProgress() = default;
    explicit TerminalProgress(bool quiet) : m_tty(!quiet && isatty(2) != 0) {}
    void status(const std::string& text) override {
        if (m_tty)
            std::cerr << "\r" << text << "\x1b[K" << std::flush;
    }
    ~TerminalProgress() override {
        if (m_tty)
            std::cerr << "\n";
    }

private:
    bool m_tty = isatty(2) != 0;
};

} // namespace akc::cli
