#pragma once
// What every fuzz target shares: the input as a file (the readers take a path, as the
// program calls them), a check that stops the run with a message, and the rule that
// only the core's UserError may leave a reader.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace akc::fuzz {

// Stops the run (libFuzzer keeps the input) when a property does not hold.
#define AKC_FUZZ_CHECK(cond)                                                                                 \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);                 \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// A folder of this process's own, removed at exit (the name outlives static
// destruction, so the exit handler can still use it).
inline const std::string& scratchFolder() {
    static const std::string* folder = new std::string([] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/akc-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return tmpl;
    }());
    return *folder;
}

// A file in the scratch folder; removed at exit.
inline std::string scratchPath(std::string_view name) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] {
            std::string cmd = "rm -rf '" + scratchFolder() + "'";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", scratchFolder().c_str());
        });
    }
    return scratchFolder() + "/" + std::string(name);
}

// Writes bytes to the scratch file `name` and returns its path.
inline std::string writeScratch(std::string_view name, const void* data, std::size_t size) {
    std::string path = scratchPath(name);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("open");
        std::abort();
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = ::write(fd, p, size);
        if (put <= 0) {
            std::perror("write");
            std::abort();
        }
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    ::close(fd);
    return path;
}

} // namespace akc::fuzz
