/*
 * Feeds pieces of text to external language tools and turns their output into words with readings.
 * Text cleaned by apertiumPlainText goes through analyse, the resulting streams may go through
 * disambiguate, and parseApertiumStream reads either result. Both runs share runOver, which deals
 * the pieces out to threads; each thread drives one child process in runPart. The pieces are
 * matched to the output by their NUL endings alone, so their order must hold throughout. A stop or
 * a failure in one part discards the streams of the whole run.
 */
#include "core/homographs/apertium.h"

#include "core/process/child_process.h"
#include "core/text/progress.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace akc {

using process::ChildProcess;

bool Reading::has(std::string_view tag) const {
    for (const auto& t : tags)
        if (t == tag)
            return true;
    return false;
}

namespace {

// "лемма<a><b>" -> lemma and tags; a leading "*" marks an unknown word.
Reading parseReading(std::string_view s) {
    Reading r;
    const std::size_t lt = s.find('<');
    r.lemma = std::string(s.substr(0, lt));
    // lt stays fixed and only says whether there are tags at all, while s shrinks past each tag
    // taken. Text between tags is skipped: "a<n>+b<v>" gives the lemma "a" and the tags "n" and
    // "v". A "<" that is never closed ends the list.
    while (lt != std::string_view::npos && !s.empty()) {
        const std::size_t open = s.find('<');
        if (open == std::string_view::npos)
            break;
        const std::size_t close = s.find('>', open);
        if (close == std::string_view::npos)
            break;
        r.tags.emplace_back(s.substr(open + 1, close - open - 1));
        s.remove_prefix(close + 1);
    }
    return r;
}

} // namespace

std::vector<Cohort> parseApertiumStream(std::string_view chunk) {
    std::vector<Cohort> out;
    std::size_t i = 0;
    while ((i = chunk.find('^', i)) != std::string_view::npos) {
        // A lexical unit runs to the first "$" not escaped by a backslash.
        std::size_t end = i + 1;
        while (end < chunk.size() && chunk[end] != '$')
            end += chunk[end] == '\\' ? 2 : 1;
        // A unit without its closing "$" is dropped and ends the parse. The test is >= because a
        // backslash as the last byte moves end to size + 1.
        if (end >= chunk.size())
            break;
        std::string_view unit = chunk.substr(i + 1, end - i - 1);
        i = end + 1;
        Cohort c;
        std::size_t slash = unit.find('/');
        c.surface = std::string(unit.substr(0, slash));
        while (slash != std::string_view::npos) {
            const std::size_t next = unit.find('/', slash + 1);
            // When no slash follows, npos as the length takes the rest of the unit. In
            // "ab/a<n>/b<v>" the surface is "ab" and the items are "a<n>" and "b<v>".
            std::string_view item =
                unit.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1);
            slash = next;
            // Items with these marks give no reading, so a unit holding nothing else still yields
            // a cohort, with its readings empty.
            if (item.empty() || item.front() == '*' || item.front() == '@' || item.front() == '#')
                continue;
            c.readings.push_back(parseReading(item));
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Each reserved byte is replaced by one blank, so byte offsets in the result equal those in the
// text. All of them are ASCII, so no multi-byte UTF-8 character is broken. A NUL left inside a
// piece would be taken for its end and shift every later piece.
std::string apertiumPlainText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        switch (c) {
        case '^':
        case '$':
        case '@':
        case '/':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '\\':
        case '*':
        case '\0':
        case '\r':
        case '\n':
            c = ' ';
            break;
        default:
            break;
        }
    }
    return out;
}

ApertiumSetup defaultApertiumSetup() {
    ApertiumSetup s;
    // A variable that is set but empty counts as unset and keeps the default folder.
    if (const char* dir = std::getenv("AKCENTUM_APERTIUM_DATA"); dir && *dir)
        s.dataFolder = dir;
    return s;
}

namespace {

bool programOnPath(const std::string& name) {
    // A name with a slash is a path already and is tested as it stands, the way exec does; the
    // search path is used for bare names only.
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        // An empty entry in PATH means the current directory.
        if (dir.empty())
            dir = ".";
        if (::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace

std::string ApertiumAnalyser::unavailableReason() const {
    std::error_code ec;
    for (const std::string& program : {m_setup.analyserProgram, m_setup.disambiguatorProgram})
        if (!programOnPath(program))
            return "не установлена программа " + program + " (пакеты lttoolbox, cg3)";
    // The error_code overload does not throw, so a path that cannot be examined is reported as a
    // missing file.
    for (const std::string& file : {m_setup.analyserFile(), m_setup.grammarFile()})
        if (!std::filesystem::is_regular_file(file, ec))
            return "не найден файл " + file + " (пакет apertium-rus-ukr)";
    return {};
}

ApertiumRun ApertiumAnalyser::analyse(const std::vector<std::string>& texts, Progress& progress) const {
    // The -z option makes the program flush its output at each NUL and pass the NUL on, which is
    // what runPart cuts the output by.
    return runOver({m_setup.analyserProgram, "-z", "-w", m_setup.analyserFile()}, texts, progress);
}

ApertiumRun ApertiumAnalyser::disambiguate(const std::vector<std::string>& streams,
                                           Progress& progress) const {
    return runOver({m_setup.disambiguatorProgram, "-z", "-w", m_setup.grammarFile()}, streams, progress);
}

namespace {

// One program's run over some pieces. keepGoing is asked from this thread: it must be
// safe to call from any.
ApertiumRun runPart(const ApertiumSetup& setup, const std::vector<std::string>& args,
                    std::span<const std::string> pieces, const std::function<bool()>& keepGoing) {
    using Clock = std::chrono::steady_clock;
    ApertiumRun run;
    // With no pieces the program is not started at all, and the result is an empty success.
    if (pieces.empty())
        return run;
    std::string input;
    for (const auto& p : pieces) {
        input += p;
        input += '\0';
    }
    const std::string& program = args.front();
    std::unique_ptr<ChildProcess> child;
    try {
        child = std::make_unique<ChildProcess>(args, ChildProcess::Streams{true, true});
    } catch (const std::system_error& e) {
        run.failure = "не удалось запустить " + program + ": " + e.code().message();
        return run;
    }
    // One deadline covers writing the input, reading the output and waiting for the exit; the
    // phases do not get a time limit each.
    const auto deadline = Clock::now() + setup.timeLimit;
    std::string output;
    const bool written = child->writeInput(input, deadline, keepGoing);
    // The program sees the end of its input only once this pipe is closed; without that it would
    // wait for more and the read loop would not reach Eof.
    child->closeInput();
    bool overTime = false;
    // After an incomplete write the output is still read if the program has already ended, so that
    // its exit status and error line can explain the failure below.
    if (written || child->poll()) {
        while (child->readOutput(output, std::chrono::milliseconds(50)) != ChildProcess::Read::Eof) {
            if (!keepGoing())
                break;
            if (Clock::now() >= deadline) {
                overTime = true;
                break;
            }
        }
    }
    // Stop is tested before the time limit, so a run that was stopped is reported as cancelled
    // even if its time was up as well.
    if (!keepGoing()) {
        child->kill();
        run.cancelled = true;
        return run;
    }
    // The second half covers a write that used up the time while the program was still running. A
    // limit of 60000 is shown as "60 с", one of 1500 as "1500 мс".
    if (overTime || (!written && !child->poll() && Clock::now() >= deadline)) {
        child->kill();
        const auto ms = setup.timeLimit.count();
        run.failure = program + " не ответила за " +
                      (ms % 1000 == 0 ? std::to_string(ms / 1000) + " с" : std::to_string(ms) + " мс");
        return run;
    }
    // The output is closed: the program ends now (or is ended once its time is up).
    std::optional<int> status;
    while (!(status = child->poll()) && Clock::now() < deadline)
        child->readOutput(output, std::chrono::milliseconds(10));
    // A program that closed its output but did not exit in time is killed, then polled again for a
    // status to describe.
    if (!status) {
        child->kill();
        status = child->poll();
    }
    // Only a normal exit with code 0 counts. Death by a signal or another code fails the run,
    // however much output has arrived.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        run.failure =
            program + " " + (status ? ChildProcess::describeStatus(*status) : std::string("не завершилась"));
        const std::string why = child->lastErrorLine();
        if (!why.empty())
            run.failure += ": " + why;
        return run;
    }
    // The n-th NUL ends the output of the n-th piece: "a", NUL, "b", NUL fits two pieces, but with
    // three the last search fails. The streams are then cleared, so a caller gets one for each
    // piece or none.
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t nul = output.find('\0', start);
        if (nul == std::string::npos) {
            run.streams.clear();
            run.failure = program + " вернула не весь разбор";
            return run;
        }
        run.streams.push_back(output.substr(start, nul - start));
        start = nul + 1;
    }
    return run;
}

} // namespace

ApertiumRun ApertiumAnalyser::runOver(const std::vector<std::string>& args,
                                      const std::vector<std::string>& pieces, Progress& progress) const {
    // A whole book's pieces go to several copies of the program at once, one per core
    // (at most four), each with a run of consecutive pieces; a few pieces to one.
    constexpr std::size_t kPiecesPerCopy = 200;
    // hardware_concurrency may return 0 when the number is unknown; max keeps the upper bound of
    // the clamp from falling below its lower bound of 1.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // 199 pieces give 0, raised to 1 copy; 500 give 2 where there are at least two cores; 2000
    // give 10, cut to 4 on eight cores.
    const std::size_t copies =
        std::clamp<std::size_t>(pieces.size() / kPiecesPerCopy, 1, std::min<std::size_t>(cores, 4));
    std::atomic<bool> stop{false};
    const auto keepGoing = [&stop] { return !stop.load(); };
    // Sized before the threads start: each worker writes only its own element, and the vector must
    // not move meanwhile.
    std::vector<ApertiumRun> parts(copies);
    std::vector<std::thread> workers;
    std::atomic<std::size_t> done{0};
    const std::span<const std::string> all(pieces);
    for (std::size_t c = 0; c < copies; ++c) {
        // One part's end is computed exactly like the next part's start, so no piece is lost or
        // doubled: 1000 pieces in 3 parts split at 333 and 666.
        const std::size_t from = pieces.size() * c / copies, to = pieces.size() * (c + 1) / copies;
        // c, from and to are captured by value because they change or go out of scope while the
        // thread runs.
        workers.emplace_back([&, c, from, to] {
            parts[c] = runPart(m_setup, args, all.subspan(from, to - from), keepGoing);
            ++done;
        });
    }
    // This thread answers Stop meanwhile.
    while (done.load() < copies) {
        // Workers see Stop only through the atomic flag, so progress is used from the calling
        // thread alone. The flag is never reset during a run.
        if (progress.cancelled())
            stop = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& w : workers)
        w.join();
    ApertiumRun run;
    // Going through the parts by index restores the order of the pieces, whichever copy finished
    // first. Stop outranks a failure, and the first failure in piece order is the one reported.
    for (auto& part : parts) {
        if (part.cancelled || stop.load()) {
            return ApertiumRun{{}, {}, true};
        }
        if (!part.failure.empty())
            return ApertiumRun{{}, part.failure, false};
        for (auto& s : part.streams)
            run.streams.push_back(std::move(s));
    }
    return run;
}

} // namespace akc
