/*
 * Packs and unpacks zlib streams held in memory. Compression reserves the worst-case size first
 * and cuts the string to the real length afterwards. The zlibInflate forms both end in
 * zlibInflateChunks, which owns the decoding loop; they add only the collecting of chunks and the
 * size limit. Compression reports failure by throwing, inflation by returning false.
 */
#include "core/text/zlib_stream.h"

#include <functional>

#include "core/text/error.h"

#include <zlib.h>

#include <algorithm>

namespace akc {

std::string zlibCompress(std::string_view bytes, int level) {
    // size goes in as the room available and comes back as the bytes written.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), level);
    if (rc != Z_OK)
        throw UserError("Ошибка сжатия данных (zlib " + std::to_string(rc) + ")");
    out.resize(size);
    return out;
}

std::optional<std::string> zlibCompress(std::string_view bytes, int level,
                                        const std::function<bool(std::size_t done)>& goOn) {
    // A piece takes a few tens of milliseconds at level 9.
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    z_stream zs{};
    if (deflateInit(&zs, level) != Z_OK)
        throw UserError("Ошибка сжатия данных (zlib)");
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    std::size_t done = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (!goOn(done)) {
            deflateEnd(&zs);
            return std::nullopt;
        }
        // Empty input gives n = 0 and done equal to the size, so the first turn already finishes
        // the stream; goOn is still asked once, with 0.
        const std::size_t n = std::min(kPiece, bytes.size() - done);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + done));
        zs.avail_in = static_cast<uInt>(n);
        done += n;
        // The output has room for the whole stream, so each call takes its piece whole.
        rc = deflate(&zs, done == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    }
    // Released before the result is checked, so the throw below leaves no zlib state behind.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw UserError("Ошибка сжатия данных (zlib " + std::to_string(rc) + ")");
    out.resize(zs.total_out);
    return out;
}

bool zlibInflate(std::string_view stream, std::string& out, std::size_t maxOut) {
    return zlibInflate(stream, out, [maxOut](std::string_view) { return maxOut; });
}

bool zlibInflate(std::string_view stream, std::string& out,
                 const std::function<std::size_t(std::string_view soFar)>& maxOut) {
    out.clear();
    return zlibInflateChunks(stream, [&](std::string_view chunk, std::size_t) {
        out.append(chunk);
        // The chunk is appended before the limit is asked, so maxOut sees it too, and out can end
        // up past the limit by part or all of that chunk.
        return out.size() <= maxOut(out);
    });
}

bool zlibInflateChunks(std::string_view stream,
                       const std::function<bool(std::string_view chunk, std::size_t streamDone)>& take) {
    constexpr std::size_t kChunk = 16384;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    unsigned char buf[kChunk];
    std::size_t inPos = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // New input is given only when the last piece is used up; until then further turns drain
        // the output of the same piece.
        if (zs.avail_in == 0) {
            if (inPos >= stream.size())
                break; // cut short
            std::size_t n = std::min(kChunk, stream.size() - inPos);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data() + inPos));
            zs.avail_in = static_cast<uInt>(n);
            inPos += n;
        }
        zs.next_out = buf;
        zs.avail_out = kChunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible with these buffers; the next turn
        // brings more input or ends the loop as cut short.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            break;
        // The second value is the input handed to zlib less what it has not yet consumed. The
        // chunk may be empty when a piece of input yields no output yet.
        if (!take(std::string_view(reinterpret_cast<char*>(buf), kChunk - zs.avail_out),
                  inPos - zs.avail_in)) {
            // Needed when take refuses the last chunk: rc is then Z_STREAM_END and would report
            // success.
            rc = Z_OK; // stopped: not a whole stream
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

} // namespace akc
