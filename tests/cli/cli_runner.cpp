/*
 * Starts a program with fork and execv, joined to the caller by three pipes, and gathers its
 * output and exit code for the tests. runCli only picks the program and hands over to runProgram,
 * which feeds stdin and reads both outputs in one poll loop, then reaps the child. Two file
 * helpers and a temporary folder serve the same tests: the folder's constructor must succeed
 * before paths are taken from it, and its destructor deletes what was put there.
 */
#include "cli_runner.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace akc::test {

std::string cliPath() {
    return AKC_CLI;
}

CliResult runCli(const std::vector<std::string>& args, const std::string& input, const std::string& workDir) {
    return runProgram(cliPath(), args, input, workDir);
}

CliResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::string& workDir) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe))
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // The pointers lead into the strings of argv, so argv must be complete before this loop and
    // must outlive execv. The list ends with a null pointer, as execv requires.
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // After dup2 the originals go. If the child kept its own copy of the write end of inPipe,
        // it would never see end of file on stdin.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(127);
        execv(cargv[0], cargv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; a failed chdir gives the same 127.
        _exit(127);
    }
    // The parent must drop the child's ends: with a write end still open here, read would never
    // return 0 and the loop below would not finish.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // A child that exits without reading its stdin must not kill us with SIGPIPE.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);

    CliResult result;
    std::size_t written = 0;
    int inFd = inPipe[1];
    // With no input the pipe is closed at once, so a child that reads stdin gets end of file
    // instead of waiting.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen)
            fds[outIdx = n++] = {outPipe[0], POLLIN, 0};
        if (errOpen)
            fds[errIdx = n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0)
            fds[inIdx = n++] = {inFd, POLLOUT, 0};
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        auto drain = [&](int idx, int fd, std::string& to, bool& open) {
            // POLLHUP can arrive while data is still buffered, so it leads to a read too; the
            // stream counts as closed only on a zero read or an error other than EINTR.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got > 0)
                to.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                open = false;
        };
        drain(outIdx, outPipe[0], result.out, outOpen);
        drain(errIdx, errPipe[0], result.err, errOpen);
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(inFd, input.data() + written, input.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if (put < 0 || written >= input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The disposition belongs to the whole process, hence the restore. It was changed after fork
    // because an ignored signal stays ignored through execv.
    std::signal(SIGPIPE, oldPipe);
    // A child that exits with 4 gives 4; one killed by signal 11 gives 128 + 11 = 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a caller cannot tell it from an
    // empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace akc::test

namespace akc::test {

CliTempDir::CliTempDir() {
    // mkdtemp writes the unique suffix over the X characters in place, so it needs a writable
    // string, and m_dir is set only afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "akc-cli-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_dir = tmpl;
}

CliTempDir::~CliTempDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

} // namespace akc::test
