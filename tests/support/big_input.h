#pragma once
// Inputs for the limits a user never meets: a huge file that takes no disk space and the
// process's peak memory, to show that a refused input was never read.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace akc::test {

// A file of `bytes` zero bytes that holds no data blocks (sparse).
inline void makeSparseFile(const std::string& path, std::uint64_t bytes) {
    if (::truncate(path.c_str(), static_cast<off_t>(bytes)) != 0)
        throw std::runtime_error("truncate failed: " + path);
}

// Peak resident memory of the process so far, in MB.
inline long peakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace akc::test
