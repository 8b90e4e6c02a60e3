#include "core/audio/wav_writer.h"

#include "core/audio/audio_encoder.h"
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
std::uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::string wavHeader(const AudioFormat& f, std::uint32_t dataBytes) {
    const auto blockAlign = static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8);
    std::string h;
    h.reserve(kWavHeaderBytes);
    h += "RIFF";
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

namespace {

// The RIFF "LIST" chunk of type "INFO" with the tags players show; empty without tags.
// Texts are UTF-8, zero-terminated and padded to an even size. The track number goes
// under both names players read it by.
std::string infoChunk(const AudioMetadata& m) {
    std::string items;
    auto add = [&items](const char* id, const std::string& text) {
        if (text.empty())
            return;
        items += id;
        put32(items, static_cast<std::uint32_t>(text.size() + 1));
        items += text;
        items += '\0';
        if ((text.size() + 1) % 2 != 0)
            items += '\0';
    };
    add("INAM", m.title);
    add("IART", m.artist);
    add("IPRD", m.album);
    if (m.track > 0) {
        const std::string track = std::to_string(m.track);
        add("IPRT", track);
        add("ITRK", track);
    }
    if (items.empty())
        return {};
    add("IGNR", m.genre);
    std::string chunk = "LIST";
    put32(chunk, static_cast<std::uint32_t>(4 + items.size()));
    return chunk + "INFO" + items;
}

// Samples after the header; the header is written again with the sizes at the end.
class WavEncoder : public AudioEncoder {
protected:
    void beginInternal() override {
        const std::string h = wavHeader(format(), 0);
        writeData(h.data(), h.size());
        m_dataBytes = 0;
    }
    void encodeInternal(const std::int16_t* samples, std::size_t count) override {
        // WAV samples are little-endian, as they are on this platform.
        writeData(samples, count * sizeof(std::int16_t));
        m_dataBytes += count * sizeof(std::int16_t);
    }
    void finishInternal() override {
        // The tags follow the samples, so the header keeps its plain 44 bytes.
        const std::string tags = infoChunk(metadata());
        writeData(tags.data(), tags.size());
        if (m_dataBytes > 0xFFFFFFFFULL - 36 - tags.size())
            fail("файл WAV больше 4 ГБ");
        std::string h = wavHeader(format(), static_cast<std::uint32_t>(m_dataBytes));
        std::string riffSize;
        put32(riffSize, static_cast<std::uint32_t>(36 + m_dataBytes + tags.size()));
        h.replace(4, 4, riffSize);
        seekData(0);
        writeData(h.data(), h.size());
    }

private:
    std::uint64_t m_dataBytes = 0;
};

} // namespace

std::unique_ptr<AudioEncoder> makeWavEncoder() {
    return std::make_unique<WavEncoder>();
}

WavWriter::WavWriter(std::string path, const AudioFormat& format)
    : m_path(std::move(path)), m_format(format), m_encoder(makeWavEncoder()) {
    m_encoder->open(m_path, m_format, {});
}

WavWriter::~WavWriter() {
    try {
        close();
    } catch (...) { // the caller that cares calls close() itself
    }
}

void WavWriter::write(const std::int16_t* samples, std::size_t count) {
    m_encoder->write(samples, count);
}

std::uint64_t WavWriter::dataBytes() const {
    return m_encoder->framesWritten() * static_cast<std::uint64_t>(m_format.channels) * 2;
}

void WavWriter::close() {
    m_encoder->finish();
}

void WavWriter::discard() {
    m_encoder->abort();
}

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
    if (!m_writer || !m_error.empty())
        return;
    try {
        m_writer->write(samples, count);
    } catch (const std::exception& e) { // told by close(), on the caller's thread
        m_error = e.what();
    }
}

void WavFileSink::close(const AudioFormat& format) {
    open(format);
    if (!m_error.empty()) {
        m_writer->discard();
        throw UserError(m_error);
    }
    m_writer->close();
}

void WavFileSink::discard() {
    if (m_writer)
        m_writer->discard();
    m_writer.reset();
}

std::optional<WavInfo> parseWavHeader(std::string_view bytes) {
    if (bytes.size() < kWavHeaderBytes)
        return std::nullopt;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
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
    if (!in || !in.read(h, sizeof h))
        throw UserError("Не удалось прочитать файл " + path);
    auto info = parseWavHeader(std::string_view(h, sizeof h));
    if (!info)
        throw UserError("Файл " + path + " не является файлом WAV с данными PCM");
    return *info;
}

} // namespace akc::speech
