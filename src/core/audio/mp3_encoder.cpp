// MP3 through the encoder layer, with ID3v2.4 tags in front and the Xing/LAME info frame
// over the first audio frame, so a player shows the titles and a gapless decoder gives
// back exactly the samples that went in.
#include "core/audio/audio_encoder.h"
#include "core/audio/lame_layer.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <vector>

namespace akc::speech {

namespace {

TagLib::String utf8(const std::string& s) {
    return TagLib::String(s, TagLib::String::UTF8);
}

void addText(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
    if (text.empty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(utf8(text));
    tag.addFrame(frame);
}

// The whole ID3v2.4 tag, rendered by TagLib, to go before the audio; none when there is
// nothing to say.
std::string id3Tag(const AudioMetadata& m) {
    if (m.title.empty() && m.artist.empty() && m.album.empty() && m.genre.empty() && m.track == 0 &&
        m.cover.bytes.empty())
        return {};
    TagLib::ID3v2::Tag tag;
    addText(tag, "TIT2", m.title);
    addText(tag, "TPE1", m.artist);
    addText(tag, "TALB", m.album);
    addText(tag, "TCON", m.genre);
    if (m.track > 0) {
        std::string track = std::to_string(m.track);
        if (m.trackCount > 0)
            track += '/' + std::to_string(m.trackCount);
        addText(tag, "TRCK", track);
    }
    if (!m.cover.bytes.empty()) {
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setTextEncoding(TagLib::String::UTF8);
        picture->setMimeType(utf8(m.cover.mimeType));
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(
            TagLib::ByteVector(m.cover.bytes.data(), static_cast<unsigned>(m.cover.bytes.size())));
        tag.addFrame(picture);
    }
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
    return std::string(bytes.data(), bytes.size());
}

class Mp3Encoder : public AudioEncoder {
public:
    Mp3Encoder(LameLibrary& lame, const EncoderConfig& config) : m_lame(lame), m_config(config) {}
    ~Mp3Encoder() override { abort(); }

protected:
    void beginInternal() override {
        if (!m_lame.loaded())
            throw UserError("Невозможно загрузить " + m_lame.name());
        // The recording's rate goes in; the record asks for the info frame. Speech is mono:
        // with stereo chosen each sample goes to both channels, so the file is what the
        // settings say; a stereo recording stays stereo.
        EncoderConfigFields f = readEncoderConfig(m_config);
        m_upmix = format().channels == 1 && f.mode != 3;
        if (format().channels != 1 && f.mode == 3)
            f.mode = 0;
        f.inSampleRate = static_cast<std::uint32_t>(format().sampleRate);
        f.writeVbrHeader = 1;
        unsigned long outSize = 0;
        if (int e = m_lame.beInitStream(writeEncoderConfig(f), &m_chunk, &outSize, &m_stream))
            throw EncoderError("Ошибка кодирования MP3 (результат кодировщика " + std::to_string(e) + ")", e);
        m_open = true;
        m_buffer.resize(outSize);
        const std::string tag = id3Tag(metadata());
        writeData(tag.data(), tag.size());
        m_audioStart = dataPosition();
    }

    void encodeInternal(const std::int16_t* samples, std::size_t count) override {
        if (m_upmix) {
            while (count > 0) {
                const std::size_t n = std::min<std::size_t>(count, m_chunk / 2);
                m_stereo.resize(2 * n);
                for (std::size_t i = 0; i < n; ++i)
                    m_stereo[2 * i] = m_stereo[2 * i + 1] = samples[i];
                encodeChunks(m_stereo.data(), m_stereo.size());
                samples += n;
                count -= n;
            }
            return;
        }
        encodeChunks(samples, count);
    }

    void encodeChunks(const std::int16_t* samples, std::size_t count) {
        while (count > 0) {
            const unsigned long n = static_cast<unsigned long>(std::min<std::size_t>(count, m_chunk));
            unsigned long written = 0;
            if (int e = m_lame.beEncodeChunk(m_stream, n, samples, m_buffer.data(), &written))
                throw EncoderError(" Ошибка кодирования MP3. ", e);
            writeData(m_buffer.data(), written);
            samples += n;
            count -= n;
        }
    }

    void finishInternal() override {
        unsigned long written = 0;
        if (int e = m_lame.beDeinitStream(m_stream, m_buffer.data(), &written))
            throw EncoderError(" Ошибка завершения MP3-потока", e);
        writeData(m_buffer.data(), written);
        if (int e = m_lame.beGetInfoFrame(m_stream, m_buffer.data(),
                                          static_cast<unsigned long>(m_buffer.size()), &written))
            throw EncoderError(" Ошибка завершения MP3-потока", e);
        if (written > 0) {
            seekData(m_audioStart);
            writeData(m_buffer.data(), written);
        }
        close();
    }

    void abortInternal() noexcept override { close(); }

private:
    void close() noexcept {
        if (m_open)
            m_lame.beCloseStream(m_stream);
        m_open = false;
    }

    LameLibrary& m_lame;
    EncoderConfig m_config;
    BeStream m_stream = 0;
    bool m_open = false;
    unsigned long m_chunk = 0;
    bool m_upmix = false;               // mono speech into a stereo file
    std::vector<std::int16_t> m_stereo; // its samples, each twice
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_audioStart = 0;
};

} // namespace

std::unique_ptr<AudioEncoder> makeMp3Encoder(LameLibrary& lame, const EncoderConfig& config) {
    return std::make_unique<Mp3Encoder>(lame, config);
}

} // namespace akc::speech
