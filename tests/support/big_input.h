#pragma once
// Inputs for the limits a user never meets: a huge file that takes no disk space and the
// process's peak memory, to show that a refused input was never read.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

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

// A zlib stream (level 9) of `head` followed by `piece` repeated to `bytes` bytes, made
// without holding them: a small file that inflates to a huge one.
inline std::string deflateRepeated(const std::string& head, const std::string& piece, std::size_t bytes) {
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK)
        throw std::runtime_error("deflateInit failed");
    std::string chunk;
    while (chunk.size() < (1u << 20))
        chunk += piece;
    std::string out;
    char buf[1 << 16];
    auto feed = [&](const char* data, std::size_t n, int flush) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0);
    };
    feed(head.data(), head.size(), Z_NO_FLUSH);
    for (std::size_t left = bytes; left > 0; left -= std::min(left, chunk.size()))
        feed(chunk.data(), std::min(left, chunk.size()), Z_NO_FLUSH);
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    return out;
}

} // namespace akc::test
