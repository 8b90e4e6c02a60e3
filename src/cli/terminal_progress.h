#pragma once
// A progress line on stderr, only when stderr is a terminal and not silenced (--quiet):
// one line, rewritten in place. It shows the core's status text; a command whose core
// calls count their work (setRange, setPosition, step) names what they count, and the
// line adds the share done, the speed and the time left.
#include "core/text/progress.h"
#include "core/text/times.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace akc::cli {

// "45%", then from the speed so far (after the first second) ", 1234 зн./с, осталось ~ 00:00:12".
// perRange > 0: the range stands for that many units (a core call that counts lines or
// passes by share while the user thinks of characters); otherwise a step is one unit.
inline std::string progressFigures(std::int64_t done, std::int64_t total, double seconds,
                                   const std::string& unit, std::int64_t perRange = 0) {
    if (total <= 0)
        return {};
    if (done < 0)
        done = 0;
    if (done > total)
        done = total;
    std::string out = std::to_string(done * 100 / total) + "%";
    if (seconds < 1 || done == 0)
        return out;
    const double scale = perRange > 0 ? double(perRange) / double(total) : 1.0;
    const double speed = double(done) * scale / seconds;
    char rate[48];
    if (speed >= 10)
        std::snprintf(rate, sizeof rate, "%.0f", speed);
    else
        std::snprintf(rate, sizeof rate, "%.1f", speed);
    out += ", " + std::string(rate) + " " + unit + "/с";
    const double left = double(total - done) * scale / speed;
    out += ", осталось ~ " + clockTime(static_cast<long long>(left + 0.5));
    return out;
}

class TerminalProgress : public Progress {
public:
    TerminalProgress() = default;
    explicit TerminalProgress(bool quiet, std::string unit = {}, std::int64_t perRange = 0)
        : m_tty(!quiet && isatty(2) != 0), m_unit(std::move(unit)), m_perRange(perRange) {}
    ~TerminalProgress() override { end(); }

    // Leaves the line as it stands and draws no more: what the command prints next (its
    // result on stdout, often the same terminal) starts on a line of its own.
    void end() {
        if (m_tty && m_drawn)
            std::cerr << "\n" << std::flush;
        m_tty = false;
        m_drawn = false;
    }

    void status(const std::string& text) override {
        m_text = text;
        draw();
    }
    void setRange(std::int64_t max) override {
        m_max = max;
        m_position = 0;
        m_started = std::chrono::steady_clock::now();
        draw();
    }
    void setPosition(std::int64_t value) override {
        // The core empties its bar (back to 0) when a run is over: no figures until the next.
        if (value == 0 && m_position > 0) {
            m_max = 0;
            m_position = 0;
            draw();
            return;
        }
        m_position = value;
        drawNowAndThen();
    }
    void step() override {
        ++m_position;
        drawNowAndThen();
    }

    // A message of its own (a warning, a file that failed) on a line of its own, the
    // progress line drawn again under it; a plain line on stderr when it is no terminal.
    void note(const std::string& text) {
        if (m_tty && m_drawn)
            std::cerr << "\r\x1b[K";
        std::cerr << text << "\n";
        if (m_tty && m_drawn)
            draw();
    }

private:
    // Steps come by the thousand: the line is rewritten a few times a second at most, and
    // once more when the range is done, so that it never stays short of the whole.
    void drawNowAndThen() {
        if (!m_tty || m_unit.empty())
            return;
        if (m_position == m_max ||
            std::chrono::steady_clock::now() - m_drawnAt >= std::chrono::milliseconds(200))
            draw();
    }
    void draw() {
        if (!m_tty)
            return;
        m_drawnAt = std::chrono::steady_clock::now();
        std::string line = m_text;
        if (!m_unit.empty() && m_max > 0) {
            const double seconds = std::chrono::duration<double>(m_drawnAt - m_started).count();
            line +=
                (line.empty() ? "" : " ") + progressFigures(m_position, m_max, seconds, m_unit, m_perRange);
        }
        std::cerr << "\r" << line << "\x1b[K" << std::flush;
        m_drawn = true;
    }

    bool m_tty = isatty(2) != 0;
    std::string m_unit; // empty: the status text alone (the recording tells its own figures)
    std::int64_t m_perRange = 0;
    std::string m_text;
    std::int64_t m_max = 0, m_position = 0;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now(), m_drawnAt{};
    bool m_drawn = false;
};

} // namespace akc::cli
