/*
 * Writes 16-bit samples into a PCM WAV file and reads such a header back. WavWriter starts a
 * ".part" file with a header of zero length, appends samples while counting bytes, and in close()
 * goes back to fill in the sizes before renaming the file to its final name. A failed write is
 * only remembered in m_failed and comes out as a UserError from close(). WavFileSink puts off
 * creating the writer until begin() or close() brings the format.
 */
#include "core/speech/wav_writer.h"

#include "core/text/error.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace akc::speech {
namespace {

void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The top byte is widened to unsigned before its shift, since as an int a value of 0x80 or more
// would run into the sign bit.
std::uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::string writeError(const std::string& path) {
    return "Ошибка записи файла " + path;
}

} // namespace

std::string wavHeader(const AudioFormat& f, std::uint32_t dataBytes) {
    // The bytes of one sample over all channels: mono at 16 bits gives 1 * 16 / 8 = 2, so at 22050
    // Hz the byte rate below is 44100.
    const auto blockAlign = static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8);
    std::string h;
    h.reserve(kWavHeaderBytes);
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, hence 36 plus
    // the data.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, static_cast<std::uint16_t>(f.channels));
    put32(h, static_cast<std::uint32_t>(f.sampleRate));
    put32(h, static_cast<std::uint32_t>(f.sampleRate) * blockAlign);
    put16(h, blockAlign);
    put16(h, static_cast<std::uint16_t>(f.bitsPerSample));
    h += "data";
    put32(h, dataBytes);
    return h;
}

WavWriter::WavWriter(std::string path, const AudioFormat& format)
    : m_path(std::move(path)), m_format(format) {
    m_tempPath = m_path + ".part";
    m_file = std::fopen(m_tempPath.c_str(), "wb");
    if (!m_file)
        throw UserError("Не удалось создать файл " + m_path + ": " + std::strerror(errno));
    // Reserves the space at the start; close() overwrites it with a header of the same length.
    std::string h = wavHeader(m_format, 0);
    if (std::fwrite(h.data(), 1, h.size(), m_file) != h.size())
        m_failed = true;
}

// Destroying an open writer finishes the file under its final name. Whoever wants no file must
// call discard() before.
WavWriter::~WavWriter() {
    try {
        close();
    } catch (...) { // the caller that cares calls close() itself
    }
}

void WavWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!m_file || count == 0)
        return;
    // WAV samples are little-endian, as they are on this platform.
    if (std::fwrite(samples, sizeof(std::int16_t), count, m_file) != count)
        m_failed = true;
    m_dataBytes += count * sizeof(std::int16_t);
}

double WavWriter::seconds() const {
    const double bytesPerSecond = m_format.sampleRate * m_format.channels * (m_format.bitsPerSample / 8.0);
    return bytesPerSecond > 0 ? static_cast<double>(m_dataBytes) / bytesPerSecond : 0.0;
}

void WavWriter::close() {
    if (!m_file)
        return;
    // m_file is cleared first, so a further close() does nothing, including the destructor's call
    // after this one has thrown.
    std::FILE* f = m_file;
    m_file = nullptr;
    // The size field has 32 bits and holds the data plus 36, so at most 4294967259 data bytes fit.
    // A longer recording counts as failed and its file is removed.
    const std::uint64_t limit = 0xFFFFFFFFULL - 36;
    if (m_dataBytes > limit)
        m_failed = true;
    std::string h = wavHeader(m_format, static_cast<std::uint32_t>(m_dataBytes));
    if (!m_failed && (std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), f) != h.size()))
        m_failed = true;
    // The data is pushed to the disk before the rename, so the final name is not given to contents
    // still waiting in a buffer. Flushing and closing happen even after a failure, to release the
    // handle.
    if (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0)
        m_failed = true;
    if (std::fclose(f) != 0)
        m_failed = true;
    std::error_code ec;
    if (!m_failed)
        std::filesystem::rename(m_tempPath, m_path, ec);
    if (m_failed || ec) {
        std::filesystem::remove(m_tempPath, ec);
        throw UserError(writeError(m_path));
    }
}

// Afterwards write() and close() do nothing, so the destructor cannot bring the file back.
void WavWriter::discard() {
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_tempPath, ec);
}

// Unlike begin(), this lets the exception through, because it runs for the caller of close().
void WavFileSink::open(const AudioFormat& format) {
    if (!m_writer)
        m_writer = std::make_unique<WavWriter>(m_path, format);
}

void WavFileSink::begin(const AudioFormat& format) {
    if (m_writer)
        return;
    // This runs on the engine's thread, where an exception would end the program: a file
    // that cannot be created is reported by close(), on the caller's thread.
    try {
        m_writer = std::make_unique<WavWriter>(m_path, format);
    } catch (const std::exception&) {
    }
}

void WavFileSink::write(const std::int16_t* samples, std::size_t count) {
    if (m_writer)
        m_writer->write(samples, count);
}

void WavFileSink::close(const AudioFormat& format) {
    // Without a writer one is created now: a text that gave no samples still yields a WAV holding
    // just a header, and a creation error is thrown from here.
    open(format);
    m_writer->close();
}

std::optional<WavInfo> parseWavHeader(std::string_view bytes) {
    if (bytes.size() < kWavHeaderBytes)
        return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    // The offsets are fixed, with "data" expected at byte 36. A WAV with another chunk before its
    // data is therefore refused, which lets dataOffset be a constant.
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVEfmt ", 8) != 0 || get16(h + 20) != 1 ||
        std::memcmp(h + 36, "data", 4) != 0 || get16(h + 22) == 0 || get16(h + 34) != 16)
        return std::nullopt;
    WavInfo info;
    info.riffSize = get32(h + 4);
    info.format.channels = get16(h + 22);
    info.format.sampleRate = static_cast<int>(get32(h + 24));
    info.format.bitsPerSample = get16(h + 34);
    info.dataBytes = get32(h + 40);
    info.dataOffset = kWavHeaderBytes;
    return info;
}

WavInfo readWavInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char h[kWavHeaderBytes];
    // A file shorter than the header fails here and is reported as unreadable, not as a wrong
    // format.
    if (!in || !in.read(h, sizeof h))
        throw UserError("Не удалось прочитать файл " + path);
    auto info = parseWavHeader(std::string_view(h, sizeof h));
    if (!info)
        throw UserError("Файл " + path + " не является файлом WAV с данными PCM");
    return *info;
}

} // namespace akc::speech
