#pragma once
// A disk that fills: the real file, refusing bytes past a limit as a full disk does.
#include "core/audio/audio_encoder.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

namespace akc::speech::test {

struct FillingDisk : ByteOutput {
    std::unique_ptr<ByteOutput> file;
    std::uint64_t limit;
    std::uint64_t* used; // every byte written, rewrites included
    FillingDisk(const std::string& path, std::uint64_t limit, std::uint64_t* used)
        : file(openFileOutput(path)), limit(limit), used(used) {}
    bool write(const void* data, std::size_t size) override {
        if (*used + size > limit) {
            errno = ENOSPC;
            return false;
        }
        *used += size;
        return file->write(data, size);
    }
    bool seek(std::uint64_t offset) override { return file->seek(offset); }
    std::uint64_t position() const override { return file->position(); }
    bool close() override { return file->close(); }
};

} // namespace akc::speech::test
