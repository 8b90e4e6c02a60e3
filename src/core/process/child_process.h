#pragma once
// An installed program run without a shell: the arguments go to it as they are (no text
// of a book ever becomes part of a command), in a process group of its own, so that
// ending it ends whatever it started too. Its standard error is kept for the last line a
// message quotes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace akc::process {

class ChildProcess {
public:
    struct Streams {
        bool pipeStdin = false;  // false: /dev/null
        bool pipeStdout = false; // false: /dev/null
    };
    // Starts args[0] (searched on PATH when it holds no "/"). Throws std::system_error
    // (ENOENT for a missing program) when it cannot start.
    ChildProcess(const std::vector<std::string>& args, Streams streams);
    // Ends the process group and reaps the process when it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes all of data to the standard input, reading the outputs meanwhile so that
    // the program never blocks on a full pipe; false when the program closed its input
    // or `keepGoing` said to stop. Stops at the deadline too (returns false).
    bool writeInput(const std::string& data, std::chrono::steady_clock::time_point deadline,
                    const std::function<bool()>& keepGoing);
    void closeInput();

    enum class Read { Data, Quiet, Eof };
    // Waits up to `timeout` for the standard output; appends what came to `out`. Data:
    // something came; Quiet: nothing within the time; Eof: the output was closed.
    // The standard error is read meanwhile.
    Read readOutput(std::string& out, std::chrono::microseconds timeout);

    // What the program is doing with the input it was given, as Linux's /proc shows it.
    enum class Activity {
        Working, // something of it runs, or it has not read all of its input yet
        Waiting, // all of it (what it started too) sleeps, a thread reads its standard
                 // input, all of it was read, and nothing ran between two looks: it is
                 // done with everything it was given
        Unknown, // it sleeps otherwise (a timer, a server's answer), or /proc does not tell
    };
    Activity activity();

    // The exit status when the program has ended (waitpid's status), without waiting.
    std::optional<int> poll();
    // Ends the process group: SIGTERM, then SIGKILL after graceMs; reaps the process.
    void kill(int graceMs = 200);

    int pid() const { return m_pid; }
    // The last non-empty line the program wrote to its standard error.
    std::string lastErrorLine() const;
    // What a waitpid status means, in Russian ("завершилась с кодом 3").
    static std::string describeStatus(int status);

private:
    void readError();
    void drainOutput();
    int m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    std::optional<int> m_status;
    std::string m_error;     // the tail of the standard error
    std::string m_outBuffer; // standard output read while the input was written
};

// Splits a command template into arguments once: blanks separate them, '…' and "…"
// quote (inside "…" a backslash escapes " and \), a backslash outside quotes escapes the
// next character. Nothing is expanded. Throws UserError on an unterminated quote.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

} // namespace akc::process
