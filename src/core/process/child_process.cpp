/*
 * Starts a program with posix_spawnp, talks to it over pipes and looks after it until it is
 * reaped. Our pipe ends are non-blocking, and writing input also takes in the standard output and
 * error, so that neither side waits for the other. Output met while writing goes to m_outBuffer,
 * which readOutput empties before it reports an end. Once waitpid has given a status it stays in
 * m_status, and from then on no signal or wait uses the pid. activity() judges from two snapshots
 * of /proc whether the program has finished with its input.
 */
#include "core/process/child_process.h"

#include "core/text/error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace akc::process {
namespace {

// Leaves -1 behind, so closing twice does nothing and a later test for fd >= 0 tells that the
// stream is gone.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Owns both ends of a pipe and closes whichever it still holds. The constructor below swaps an end
// out to keep it, and the -1 that comes back is skipped here.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        // O_CLOEXEC keeps our ends out of any program started meanwhile. A stray copy of a write
        // end would hold back the end of file its reader waits for.
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
    }
    ~Pipe() {
        closeFd(fd[0]);
        closeFd(fd[1]);
    }
};

// Our writes to a program that has gone must give EPIPE, not end us with SIGPIPE.
void blockSigpipeOnThisThread() {
    // The signal mask belongs to a thread, so the flag does too. writeInput calls this again
    // because it may run on another thread than the constructor did.
    static thread_local bool done = false;
    if (done)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    done = true;
}

// A SIGPIPE our write raised stays pending on the thread: taken away here.
void dropPendingSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    const timespec zero{0, 0};
    // A zero timeout makes this a poll: it takes a pending SIGPIPE without waiting and ends when
    // none is left. Left pending, the signal would strike as soon as the thread unblocked it.
    while (sigtimedwait(&set, nullptr, &zero) > 0) {
    }
}

// A small /proc file; empty when it cannot be read.
std::string procFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buf[4096];
    std::string out;
    // Files in /proc report no useful size, so it is read until nothing more comes. An error
    // midway ends the loop too and returns what was read so far.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

// The first argument of these calls is the descriptor, so 0 means the standard input. A program
// that waits in poll or epoll before reading is not recognised, and activity() then answers
// Unknown.
bool readsStandardInput(long call, unsigned long long firstArgument) {
    if (firstArgument != 0)
        return false;
    return call == SYS_read || call == SYS_readv || call == SYS_pread64;
}

// Such a thread wakes by itself, so its sleep says nothing about whether the input is finished.
bool sleepsOnATimer(long call) {
#ifdef SYS_nanosleep
    if (call == SYS_nanosleep)
        return true;
#endif
    return call == SYS_clock_nanosleep;
}

// One thread as /proc shows it.
struct ThreadLook {
    std::string id; // "pid/tid"
    char state = '?';
    unsigned long long ran = 0; // CPU time so far (ns, or clock ticks without schedstat)
    bool known = true;          // its system call could be read
    bool readsInput = false;
    bool timer = false;
    bool operator==(const ThreadLook&) const = default;
};

// The threads of pid and of every process it started, appended; false when /proc does
// not show them.
bool lookAtTree(int pid, std::vector<ThreadLook>& out, int depth = 0) {
    const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(taskDir.c_str());
    if (!dir)
        return false;
    std::vector<std::string> tids;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] >= '0' && e->d_name[0] <= '9')
            tids.emplace_back(e->d_name);
    ::closedir(dir);
    // readdir promises no order. Sorted ids make two looks at the same threads equal element by
    // element.
    std::sort(tids.begin(), tids.end());
    for (const std::string& tid : tids) {
        const std::string base = taskDir + "/" + tid + "/";
        const std::string stat = procFile(base + "stat");
        // The program name stands in parentheses and may itself hold spaces and parentheses, so
        // the last ')' is the one to count from. In "7 (a) b) S 1" the state is two characters
        // after it.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size())
            continue; // the thread has just ended
        ThreadLook t;
        t.id = std::to_string(pid) + "/" + tid;
        t.state = stat[close + 2];
        // A zombie or dead thread does no more work, and counting it would keep activity() from
        // ever seeing everything asleep.
        if (t.state == 'Z' || t.state == 'X')
            continue;
        const std::string sched = procFile(base + "schedstat");
        if (!sched.empty()) {
            t.ran = std::strtoull(sched.c_str(), nullptr, 10);
        } else {
            // utime and stime: the 12th and 13th fields after the state
            const char* p = stat.c_str() + close + 2;
            // From the state, field 3 of the line, eleven steps to the next space leave p before
            // field 14, utime. strtoull skips the space and leaves end before field 15, stime, so
            // the two can be added.
            for (int field = 0; field < 11 && p; ++field)
                p = std::strchr(p + 1, ' ');
            char* end = nullptr;
            if (p)
                t.ran = std::strtoull(p, &end, 10) + std::strtoull(end, nullptr, 10);
        }
        const std::string call = procFile(base + "syscall");
        // The file begins with a call number when the thread sleeps in a system call, or with
        // "running". A thread blocked outside a system call shows -1, which lands here as not
        // known, as does an unreadable file.
        if (call.empty() || call[0] < '0' || call[0] > '9') {
            t.known = call.starts_with("running");
        } else {
            char* end = nullptr;
            const long nr = std::strtol(call.c_str(), &end, 10);
            // The arguments follow the number in hexadecimal, as in "0 0x0 0x7f...": call 0 with
            // first argument 0. strtoull in base 16 accepts the 0x prefix.
            const unsigned long long arg = std::strtoull(end, nullptr, 16);
            t.readsInput = readsStandardInput(nr, arg);
            t.timer = sleepsOnATimer(nr);
        }
        out.push_back(t);
        // Each thread lists the children it started itself, so all threads are asked. Processes
        // more than eight levels below the first are not followed.
        if (depth < 8) {
            const std::string children = procFile(base + "children");
            for (const char* p = children.c_str(); *p;) {
                char* end = nullptr;
                const long child = std::strtol(p, &end, 10);
                if (end == p)
                    break;
                // A child that vanished between the listing and this look spoils the whole
                // snapshot, and activity() answers Unknown rather than judge from part of the
                // tree.
                if (!lookAtTree(static_cast<int>(child), out, depth + 1))
                    return false;
                p = end;
            }
        }
    }
    return true;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, Streams streams) {
    if (args.empty())
        throw std::system_error(ENOENT, std::generic_category(), "пустая команда");
    blockSigpipeOnThisThread();
    // All three pipes are made whatever the streams ask for. The ends not swapped out below close
    // with these objects, also when the constructor throws. That includes our copies of the
    // program's ends: kept open, they would hide the end of its output from us.
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 gives a descriptor without the close-on-exec flag, so just the numbers 0, 1 and 2
    // survive into the program while the pipe ends themselves close at exec.
    if (streams.pipeStdin)
        posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (streams.pipeStdout)
        posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The mask and ignored signals pass through exec. Without an empty mask the program would
    // inherit our blocked SIGPIPE, and without the defaults any of these signals that we ignore.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 means a new group numbered like the program's own pid, which is what lets kill()
    // signal -m_pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the return value and errno is not used for it, so rc goes into the
    // exception.
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), args[0]);
    m_pid = pid;
    // After each swap the Pipe holds -1 and its destructor leaves our end open. Streams that were
    // not asked for keep -1 in their member, which the other methods read as closed.
    if (streams.pipeStdin)
        std::swap(m_in, in.fd[1]);
    if (streams.pipeStdout)
        std::swap(m_out, out.fd[0]);
    std::swap(m_err, err.fd[0]);
    // Room for a second or more of audio: a fast synthesiser goes on writing while we
    // take what it wrote in a few large reads rather than many small ones.
    if (m_out >= 0)
        ::fcntl(m_out, F_SETPIPE_SZ, 1 << 20);
    // The flag touches our ends alone: the two ends of a pipe are separate open files, so the
    // program still sees ordinary blocking streams.
    for (int fd : {m_in, m_out, m_err})
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Without a status the process has not been reaped, and kill() waits for it so that no zombie
// stays behind.
ChildProcess::~ChildProcess() {
    if (!m_status)
        kill();
    closeFd(m_in);
    closeFd(m_out);
    closeFd(m_err);
}

// Takes what is there and returns at once, since an empty pipe gives EAGAIN. The other methods
// call it often so that the program never stalls on a full error pipe.
void ChildProcess::readError() {
    if (m_err < 0)
        return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_err, buf, sizeof buf);
        if (n > 0) {
            m_error.append(buf, static_cast<std::size_t>(n));
            // Trimming starts above 16384 bytes and keeps the last 8192, so a chatty program costs
            // one move per several reads instead of one for each.
            if (m_error.size() > 16384)
                m_error.erase(0, m_error.size() - 8192);
            continue;
        }
        if (n == 0)
            closeFd(m_err);
        return;
    }
}

std::string ChildProcess::lastErrorLine() const {
    std::size_t end = m_error.size();
    while (end > 0) {
        while (end > 0 && (m_error[end - 1] == '\n' || m_error[end - 1] == '\r' || m_error[end - 1] == ' '))
            --end;
        std::size_t start = m_error.rfind('\n', end == 0 ? 0 : end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        std::string line = m_error.substr(start, end - start);
        // A NUL or other control bytes (espeak-ng writes a NUL per line) are no text.
        std::string clean;
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                clean += c;
        if (clean.find_first_not_of(" \t") != std::string::npos)
            return clean;
        end = start;
    }
    return {};
}

bool ChildProcess::writeInput(const std::string& data, std::chrono::steady_clock::time_point deadline,
                              const std::function<bool()>& keepGoing) {
    blockSigpipeOnThisThread();
    std::size_t at = 0;
    while (at < data.size()) {
        // Checked before every write, also after progress, so a steady reader cannot carry the
        // loop past the deadline. An empty keepGoing means go on.
        if (m_in < 0 || (keepGoing && !keepGoing()) || std::chrono::steady_clock::now() >= deadline)
            return false;
        // poll skips negative descriptors and leaves their revents 0, so a closed stream needs no
        // special case. The 50 ms bound how long a stop request waits to be noticed.
        pollfd fds[3] = {{m_in, POLLOUT, 0}, {m_err, POLLIN, 0}, {m_out, POLLIN, 0}};
        ::poll(fds, 3, 50);
        readError();
        // What the program writes meanwhile is kept for readOutput: a program that writes
        // more than a pipe holds before it has read all of its input would otherwise wait
        // for us while we wait for it.
        if (fds[2].revents)
            drainOutput();
        if (fds[0].revents & POLLOUT) {
            const ssize_t n = ::write(m_in, data.data() + at, data.size() - at);
            if (n > 0) {
                at += static_cast<std::size_t>(n);
                continue;
            }
            // EAGAIN and EINTR mean try again. Any other error, EPIPE above all, means the input
            // is lost for good, so it is closed and later calls fail at once.
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                dropPendingSigpipe();
                closeFd(m_in);
                return false;
            }
        } else if (fds[0].revents & (POLLERR | POLLHUP)) {
            closeFd(m_in);
            return false;
        }
    }
    return true;
}

// The program sees the end of its input once it has read what is still in the pipe.
void ChildProcess::closeInput() {
    closeFd(m_in);
}

void ChildProcess::drainOutput() {
    char buf[65536];
    // A full buffer means more may be waiting, so it reads on. At the end of the output m_out
    // becomes -1, while bytes already gathered stay for readOutput.
    while (m_out >= 0) {
        const ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n > 0)
            m_outBuffer.append(buf, static_cast<std::size_t>(n));
        else if (n == 0)
            closeFd(m_out);
        if (n < static_cast<ssize_t>(sizeof buf))
            break; // the pipe is empty (EAGAIN), or was emptied by a short read
    }
}

ChildProcess::Read ChildProcess::readOutput(std::string& out, std::chrono::microseconds timeout) {
    bool errorReady = true;
    // Waits just when nothing is buffered. The wait covers the error stream too, so a message
    // there can end it early with Quiet.
    if (m_outBuffer.empty() && m_out >= 0) {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        const auto us = std::max<std::chrono::microseconds::rep>(timeout.count(), 0);
        // ppoll takes seconds and nanoseconds, which keeps the microseconds poll would lose:
        // 1500000 becomes 1 s and 500000000 ns. A negative timeout counts as 0.
        const timespec wait{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000 * 1000)};
        ::ppoll(fds, 2, &wait, nullptr);
        errorReady = fds[1].revents != 0;
    }
    if (errorReady)
        readError();
    drainOutput();
    // Data goes before Eof: when the last bytes and the end arrive together, this call gives the
    // bytes and the next one the end.
    if (!m_outBuffer.empty()) {
        out += m_outBuffer;
        m_outBuffer.clear();
        return Read::Data;
    }
    return m_out < 0 ? Read::Eof : Read::Quiet;
}

ChildProcess::Activity ChildProcess::activity() {
    if (m_pid <= 0 || m_status)
        return Activity::Unknown;
    // Asked on our writing end, FIONREAD still counts the bytes in the pipe, so anything unread
    // shows that the program has input ahead of it.
    int unread = 0;
    if (m_in >= 0 && ::ioctl(m_in, FIONREAD, &unread) == 0 && unread > 0)
        return Activity::Working;
    // Two looks: a thread woken meanwhile shows running, or more CPU time in the second.
    std::vector<ThreadLook> first, second;
    if (!lookAtTree(m_pid, first) || !lookAtTree(m_pid, second) || second.empty())
        return Activity::Unknown;
    if (first != second)
        return Activity::Working;
    bool reads = false;
    for (const ThreadLook& t : second) {
        if (t.state != 'S')
            return Activity::Working; // running, or in the disk's uninterruptible wait
        if (!t.known || t.timer)
            return Activity::Unknown;
        // One thread reading the standard input is enough, provided every other one sleeps in a
        // known call that is not a timer.
        reads = reads || t.readsInput;
    }
    return reads ? Activity::Waiting : Activity::Unknown;
}

// waitpid reaps the process here, so the status must be kept: a second call could not get it
// again. While the program runs WNOHANG gives 0 and the result stays empty.
std::optional<int> ChildProcess::poll() {
    if (!m_status && m_pid > 0) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
    }
    readError();
    return m_status;
}

void ChildProcess::kill(int graceMs) {
    // A reaped pid may already belong to another process, so nothing is signalled once the status
    // is known.
    if (m_pid <= 0 || m_status)
        return;
    closeFd(m_in);
    ::kill(-m_pid, SIGTERM);
    // poll() both watches for the end and empties the error pipe, so a program writing its last
    // words is not held up. With graceMs 200 that is up to twenty sleeps of 10 ms.
    for (int waited = 0; waited < graceMs && !poll(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Whatever the program started goes with it, also when the program itself has ended.
    ::kill(-m_pid, SIGKILL);
    if (!m_status) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_status = status;
    }
    readError();
}

// Takes the raw status, not an exit code: on Linux a program that exits with 3 gives 768, from
// which WEXITSTATUS gets the 3.
std::string ChildProcess::describeStatus(int status) {
    if (WIFEXITED(status))
        return "завершилась с кодом " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "прервана сигналом " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
               ")";
    return "завершилась (состояние " + std::to_string(status) + ")";
}

std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> args;
    std::string cur;
    // Tells an empty argument from none: a "" b gives three arguments, the middle one empty,
    // though cur holds nothing in either case.
    bool inArg = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArg)
                args.push_back(std::exchange(cur, {}));
            inArg = false;
            continue;
        }
        inArg = true;
        // A backslash that ends the line has nothing to escape and is kept as a character.
        if (c == '\\' && i + 1 < line.size()) {
            cur += line[++i];
        } else if (c == '\'' || c == '"') {
            // Finds the closing quote first, stepping over escaped pairs inside double quotes, so
            // that the copy below has a fixed end and an unclosed quote is refused before anything
            // is copied.
            const std::size_t close = [&] {
                for (std::size_t k = i + 1; k < line.size(); ++k) {
                    if (c == '"' && line[k] == '\\' && k + 1 < line.size() &&
                        (line[k + 1] == '"' || line[k + 1] == '\\')) {
                        ++k;
                        continue;
                    }
                    if (line[k] == c)
                        return k;
                }
                return std::string::npos;
            }();
            if (close == std::string::npos)
                throw UserError("В команде не закрыта кавычка " + std::string(1, c) + ": " + line);
            for (std::size_t k = i + 1; k < close; ++k) {
                // Other backslashes in double quotes stay: "a\n" keeps both characters, while
                // "a\"b" gives a"b. The pair never reaches past close, since the search skipped
                // the same pairs.
                if (c == '"' && line[k] == '\\' && (line[k + 1] == '"' || line[k + 1] == '\\'))
                    ++k;
                cur += line[k];
            }
            // The argument goes on after the quote, so a"b c"d is the single argument ab cd.
            i = close;
        } else {
            cur += c;
        }
    }
    if (inArg)
        args.push_back(cur);
    return args;
}

} // namespace akc::process
