#pragma once
// What a long core operation reports to its caller. The GUI implements it over the
// status bar and progress bar from a worker, whose Stop is cancelled(); the CLI
// prints a progress line to stderr; tests pass nullProgress().
#include <cstdint>
#include <string>

namespace akc {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void status(const std::string& /*text*/) {}
    virtual void setRange(std::int64_t /*max*/) {}
    virtual void setPosition(std::int64_t /*value*/) {}
    virtual void step() {}
    virtual bool cancelled() const { return false; }
};

inline Progress& nullProgress() {
    static Progress p;
    return p;
}

} // namespace akc
