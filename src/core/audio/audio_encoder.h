#pragma once
// One face for the recording's outputs (WAV, MP3, M4B): open with the rate, channels and
// metadata; write samples; mark chapters; finish or abort. The base owns the file: the
// bytes go to "name.part" beside the target, which is renamed over the target only when
// finish() succeeds, so a failure or a Stop never leaves a half-written file under a
// final name and never touches the file that was there.
#include "core/audio/audio_sink.h"
#include "core/audio/encoder_config.h"
#include "core/document/book_info.h"
#include "core/text/error.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace akc::speech {

// An encoder library's refusal, with its own result code (LastEncodeResult).
class EncoderError : public UserError {
public:
    EncoderError(const std::string& message, int code) : UserError(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// What a player shows of one output file.
struct AudioMetadata {
    std::string title;  // the chapter's heading, or «Часть N»
    std::string artist; // the authors
    std::string album;  // the book's title
    std::string genre = "Audiobook";
    int track = 0, trackCount = 0; // 0: not numbered
    CoverImage cover;              // checked by usableCover first
};

// A cover larger than this is left out.
inline constexpr std::size_t kMaxCoverBytes = 10 * 1024 * 1024;

// Keeps the cover when its bytes are a JPEG or PNG image of at most kMaxCoverBytes (the
// MIME type is set from the bytes); otherwise empties it and returns why, for the one
// message the user gets.
std::string usableCover(CoverImage& cover);
// Width and height of a PNG (its header) or a JPEG (its first frame header); 0 × 0 when
// the bytes do not tell, or tell a size no picture has (a cut or damaged file).
std::pair<int, int> coverImageSize(std::string_view bytes);

// Where an encoder's bytes go: the ".part" file, or a stand-in (a disk that fills).
class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    // Each returns false on failure, errno telling why.
    virtual bool write(const void* data, std::size_t size) = 0;
    virtual bool seek(std::uint64_t offset) = 0;
    virtual std::uint64_t position() const = 0;
    // Flushes to the disk and closes.
    virtual bool close() = 0;
};

// The file at path, created or emptied; null (errno set) when it cannot be.
std::unique_ptr<ByteOutput> openFileOutput(const std::string& path);
using OutputOpener = std::function<std::unique_ptr<ByteOutput>(const std::string& path)>;

class AudioEncoder {
public:
    virtual ~AudioEncoder(); // an encoder still open is aborted
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Creates path + ".part" and starts the stream. Throws UserError (nothing left behind).
    void open(const std::string& path, const AudioFormat& format, const AudioMetadata& metadata);
    // Interleaved 16-bit samples. Throws UserError; the caller then aborts.
    void write(const std::int16_t* samples, std::size_t count);
    // A chapter starts at the next sample written.
    void markChapter(const std::string& title);
    // Ends the stream and puts the file in place. Throws UserError, with the ".part" gone.
    void finish();
    // Drops the ".part"; the file under the final name is left as it was.
    void abort() noexcept;

    bool isOpen() const { return m_out != nullptr; }
    const std::string& path() const { return m_path; }
    std::uint64_t framesWritten() const { return m_frames; }
    double seconds() const;
    // Replaces the real file (tests: a disk that fills, a failing write).
    void setOutputOpener(OutputOpener opener) { m_opener = std::move(opener); }

protected:
    AudioEncoder() = default;
    virtual void beginInternal() = 0;
    virtual void encodeInternal(const std::int16_t* samples, std::size_t count) = 0;
    virtual void chapterInternal(const std::string& /*title*/, std::uint64_t /*frame*/) {}
    virtual void finishInternal() = 0;
    virtual void abortInternal() noexcept {}

    // Through the ".part"; throw UserError on failure.
    void writeData(const void* data, std::size_t size);
    void seekData(std::uint64_t offset);
    std::uint64_t dataPosition() const { return m_out->position(); }
    [[noreturn]] void fail(const std::string& why) const;
    const AudioFormat& format() const { return m_format; }
    const AudioMetadata& metadata() const { return m_metadata; }

private:
    void dropPart() noexcept;

    OutputOpener m_opener;
    std::unique_ptr<ByteOutput> m_out;
    std::string m_path;
    AudioFormat m_format;
    AudioMetadata m_metadata;
    std::uint64_t m_frames = 0;
};

class LameLibrary;

std::unique_ptr<AudioEncoder> makeWavEncoder();
// MP3 through the encoder layer; the recording's rate goes in, mono speech comes out with
// the channels the record chose.
std::unique_ptr<AudioEncoder> makeMp3Encoder(LameLibrary& lame, const EncoderConfig& config);
// AAC in an MP4 container with chapter marks; kbps 32..128.
inline constexpr int kDefaultM4bKbps = 64;
std::unique_ptr<AudioEncoder> makeM4bEncoder(int kbps = kDefaultM4bKbps);

// The engine's samples into encoders (one, or a WAV beside an MP3), encoded on a thread
// of their own while the voice goes on: a bounded queue between them keeps the memory
// flat. It never throws: the first failure is kept, and the encoders get no more.
class EncoderSink : public AudioSink {
public:
    explicit EncoderSink(std::vector<AudioEncoder*> encoders);
    // Drops what is still queued.
    ~EncoderSink() override;
    EncoderSink(const EncoderSink&) = delete;
    EncoderSink& operator=(const EncoderSink&) = delete;
    void begin(const AudioFormat&) override {}
    // Queues a copy; waits while the queue is full.
    void write(const std::int16_t* samples, std::size_t count) override;
    bool realTime() const override { return false; }
    // Runs `task` on the encoding thread after the samples written before it (a chapter
    // mark at its sample); what it throws is kept as the failure.
    void post(std::function<void()> task);
    // Waits until everything queued has been encoded: the encoders are then the caller's.
    void drain();
    // Empty while all is well.
    std::string error() const;
    // Samples handed over so far.
    std::uint64_t written() const;

    // Samples the queue holds before write() waits (some 12 s at 22 kHz).
    static constexpr std::size_t kQueueSamples = 1 << 18;

private:
    struct Item {
        std::vector<std::int16_t> samples;
        std::function<void()> task;
    };
    void run();

    std::vector<AudioEncoder*> m_encoders;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    std::size_t m_queued = 0; // samples in m_queue
    bool m_busy = false;      // the thread works on an item taken from the queue
    bool m_quit = false;
    std::string m_error;
    std::uint64_t m_written = 0;
    std::thread m_thread;
};

} // namespace akc::speech
