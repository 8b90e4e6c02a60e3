/*
 * Writes encoded audio through a temporary file and runs the encoding on a thread of its own. An
 * AudioEncoder goes from open() through write() and markChapter() to finish() or abort(); a
 * non-null m_out marks it as open, and without it those four do nothing. Subclasses supply the
 * format and send bytes through writeData() and seekData(), which turn a failed ByteOutput call
 * into a UserError. EncoderSink queues samples and tasks under m_mutex, and its single thread
 * takes them in order.
 */
#include "core/audio/audio_encoder.h"

#include "core/text/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace akc::speech {

namespace {

// Owns the stream and tracks the offset itself; a failed write or seek leaves the offset
// unchanged.
class FileOutput : public ByteOutput {
public:
    explicit FileOutput(std::FILE* f) : m_file(f) {}
    ~FileOutput() override {
        if (m_file)
            std::fclose(m_file);
    }
    bool write(const void* data, std::size_t size) override {
        if (std::fwrite(data, 1, size, m_file) != size)
            return false;
        m_position += size;
        return true;
    }
    bool seek(std::uint64_t offset) override {
        if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        m_position = offset;
        return true;
    }
    std::uint64_t position() const override { return m_position; }
    bool close() override {
        std::FILE* f = m_file;
        // Cleared so that the destructor does not close the stream a second time.
        m_file = nullptr;
        // fflush must come first: fsync does not see bytes still in the C buffer. Below, fclose is
        // the left operand, so it runs even after a failed flush.
        const bool flushed = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        return std::fclose(f) == 0 && flushed;
    }

private:
    std::FILE* m_file;
    std::uint64_t m_position = 0;
};

} // namespace

std::unique_ptr<ByteOutput> openFileOutput(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    return f ? std::make_unique<FileOutput>(f) : nullptr;
}

namespace {

// The caller makes sure the bytes lie inside b. The bytes 01 2C give 1 * 256 + 44 = 300.
std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// A side no picture has: the container refuses it, and so would every reader.
constexpr std::uint32_t kMaxCoverSide = 65535;

} // namespace

std::pair<int, int> coverImageSize(std::string_view b) {
    if (b.substr(0, 4) == "\x89PNG") {
        if (b.size() < 24 || b.substr(12, 4) != "IHDR")
            return {0, 0};
        const std::uint32_t w = bigEndian(b, 16, 4), h = bigEndian(b, 20, 4);
        if (w == 0 || h == 0 || w > kMaxCoverSide || h > kMaxCoverSide)
            return {0, 0};
        return {static_cast<int>(w), static_cast<int>(h)};
    }
    // Walks the JPEG segments from just past the two-byte start marker; 9 bytes are enough to
    // reach the end of the width field.
    for (std::size_t at = 2; at + 9 <= b.size() && static_cast<unsigned char>(b[at]) == 0xFF;) {
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        // C0 to CF are frame headers, except C4, C8 and CC. Height is stored before width.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {static_cast<int>(bigEndian(b, at + 7, 2)), static_cast<int>(bigEndian(b, at + 5, 2))};
        // The length counts its own two bytes but not the marker: a length of 16 moves at from 2
        // to 20.
        at += 2 + bigEndian(b, at + 2, 2);
    }
    return {0, 0};
}

std::string usableCover(CoverImage& cover) {
    if (cover.bytes.empty())
        return {};
    const std::string_view b = cover.bytes;
    std::string why;
    if (b.size() > kMaxCoverBytes)
        why = "Обложка больше " + std::to_string(kMaxCoverBytes / (1024 * 1024)) + " МБ и не записана.";
    else if (b.substr(0, 3) == "\xFF\xD8\xFF")
        cover.mimeType = "image/jpeg";
    else if (b.substr(0, 8) == "\x89PNG\r\n\x1A\n" && coverImageSize(b).first > 0)
        cover.mimeType = "image/png";
    else
        why = "Обложка не является изображением JPEG или PNG и не записана.";
    // b views cover.bytes, so it must not be used after this.
    if (!why.empty())
        cover = {};
    return why;
}

// The derived part is already gone here, so the base's empty abortInternal() runs; an encoder
// releases its own state in its own destructor.
AudioEncoder::~AudioEncoder() {
    abort();
}

void AudioEncoder::open(const std::string& path, const AudioFormat& format, const AudioMetadata& metadata) {
    // Must precede the new m_path, which dropPart() uses to find the old ".part".
    abort();
    m_path = path;
    m_format = format;
    m_metadata = metadata;
    m_frames = 0;
    const std::string part = path + ".part";
    m_out = m_opener ? m_opener(part) : openFileOutput(part);
    if (!m_out)
        throw UserError("Не удалось создать файл " + path + ": " + std::strerror(errno));
    try {
        beginInternal();
    } catch (...) {
        abort();
        throw;
    }
}

void AudioEncoder::write(const std::int16_t* samples, std::size_t count) {
    if (!m_out || count == 0)
        return;
    encodeInternal(samples, count);
    // count covers all channels: 4096 stereo samples are 2048 frames. A block that throws is not
    // counted.
    m_frames += count / static_cast<std::size_t>(std::max(1, m_format.channels));
}

void AudioEncoder::markChapter(const std::string& title) {
    if (m_out)
        chapterInternal(title, m_frames);
}

void AudioEncoder::finish() {
    if (!m_out)
        return;
    // m_out is still open here, so the subclass can write its last bytes or seek back.
    try {
        finishInternal();
    } catch (...) {
        abort();
        throw;
    }
    const bool closed = m_out->close();
    m_out.reset();
    std::error_code ec;
    // Renamed only after a successful close, so the data is on the disk before it replaces the old
    // file.
    if (closed)
        std::filesystem::rename(m_path + ".part", m_path, ec);
    if (!closed || ec) {
        const std::string why = ec ? ec.message() : std::strerror(errno);
        dropPart();
        fail(why);
    }
}

void AudioEncoder::abort() noexcept {
    if (!m_out)
        return;
    abortInternal();
    // Closes the file before it is removed.
    m_out.reset();
    dropPart();
}

void AudioEncoder::dropPart() noexcept {
    std::error_code ec;
    std::filesystem::remove(m_path + ".part", ec);
}

double AudioEncoder::seconds() const {
    return m_format.sampleRate > 0 ? static_cast<double>(m_frames) / m_format.sampleRate : 0.0;
}

void AudioEncoder::writeData(const void* data, std::size_t size) {
    if (size > 0 && !m_out->write(data, size))
        fail(std::strerror(errno));
}

void AudioEncoder::seekData(std::uint64_t offset) {
    if (!m_out->seek(offset))
        fail(std::strerror(errno));
}

void AudioEncoder::fail(const std::string& why) const {
    throw UserError("Ошибка записи файла " + m_path + (why.empty() ? "" : ": " + why));
}

// m_thread is the last member declared, so the mutex and the queue exist before run() uses them.
EncoderSink::EncoderSink(std::vector<AudioEncoder*> encoders)
    : m_encoders(std::move(encoders)), m_thread([this] { run(); }) {}

EncoderSink::~EncoderSink() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    // Waits for the item in progress; the rest of the queue is not encoded.
    m_thread.join();
}

void EncoderSink::write(const std::int16_t* samples, std::size_t count) {
    if (count == 0)
        return;
    std::unique_lock lock(m_mutex);
    // Counted before the wait, so samples refused after a failure are included.
    m_written += count;
    // The fill is tested before the block is added: with 262143 samples queued, a block of 1000
    // still goes in.
    m_changed.wait(lock, [&] { return m_quit || !m_error.empty() || m_queued < kQueueSamples; });
    if (m_quit || !m_error.empty())
        return;
    m_queue.push_back({std::vector<std::int16_t>(samples, samples + count), {}});
    m_queued += count;
    lock.unlock();
    m_changed.notify_all();
}

void EncoderSink::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        // Tasks add nothing to m_queued, so post() never waits for room.
        m_queue.push_back({{}, std::move(task)});
    }
    m_changed.notify_all();
}

void EncoderSink::drain() {
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough, as the last item is taken out before it is encoded.
    m_changed.wait(lock, [&] { return m_queue.empty() && !m_busy; });
}

void EncoderSink::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_quit || !m_queue.empty(); });
        if (m_quit)
            return;
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        m_queued -= item.samples.size();
        const bool failed = !m_error.empty();
        // Set under the same lock as the pop, or drain() could return in between.
        m_busy = true;
        lock.unlock();
        m_changed.notify_all(); // room for the writer
        std::string error;
        // After a failure items are still taken and dropped, so write() and drain() do not hang.
        if (!failed) {
            try {
                if (item.task)
                    item.task();
                for (AudioEncoder* e : m_encoders)
                    if (!item.samples.empty())
                        e->write(item.samples.data(), item.samples.size());
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        lock.lock();
        // Keeps the first failure.
        if (!error.empty() && m_error.empty())
            m_error = error;
        m_busy = false;
        m_changed.notify_all(); // drain() may be waiting
    }
}

std::string EncoderSink::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::uint64_t EncoderSink::written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

} // namespace akc::speech
