#pragma once
// zlib streams (RFC 1950) as the program's compressed files use them: written at
// level 9 in one go, read back in chunks of 16384 bytes.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace akc {

// Throws UserError when zlib fails (out of memory).
std::string zlibCompress(std::string_view bytes, int level = 9);
// The same a piece at a time, asking goOn(bytes compressed so far) before each
// piece; false there stops it and gives nothing.
std::optional<std::string> zlibCompress(std::string_view bytes, int level,
                                        const std::function<bool(std::size_t done)>& goOn);

// Inflates one whole stream into out. False when the stream is damaged, cut short or
// would grow past maxOut bytes; out then holds what was inflated before the fault.
bool zlibInflate(std::string_view stream, std::string& out, std::size_t maxOut);
// The same with the limit decided from what has come out so far (a header that
// declares the size of what follows, say); checked after every chunk.
bool zlibInflate(std::string_view stream, std::string& out,
                 const std::function<std::size_t(std::string_view soFar)>& maxOut);
// Inflates one whole stream, handing each chunk (at most 16384 bytes) to take as it
// comes out, with the number of bytes of the stream read so far, so that a reader can
// stop a stream that grows without keeping it, or follow its way through the stream:
// take returns false to stop there. False when the stream is damaged, cut short or
// stopped.
bool zlibInflateChunks(std::string_view stream,
                       const std::function<bool(std::string_view chunk, std::size_t streamDone)>& take);

} // namespace akc
