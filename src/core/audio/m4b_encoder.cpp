// The one-file audiobook: AAC (FFmpeg's native encoder) in an MP4 container with the
// book's tags, its cover and one chapter mark per chapter. Samples are encoded as they
// come, one AAC frame at a time, and the container's bytes go through the encoder base's
// ".part" output, so memory does not grow with the book beyond the container's index.
#include "core/audio/audio_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace akc::speech {

namespace {

std::string avText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

AVChapter* newChapter(std::int64_t start, std::int64_t end, int rate, const std::string& title) {
    auto* c = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    c->id = 0;
    c->time_base = AVRational{1, rate};
    c->start = start;
    c->end = end;
    av_dict_set(&c->metadata, "title", title.c_str(), 0);
    return c;
}

class M4bEncoder : public AudioEncoder {
public:
    explicit M4bEncoder(int kbps) : m_kbps(std::clamp(kbps, 32, 128)) {}
    ~M4bEncoder() override { abort(); }

protected:
    void beginInternal() override {
        m_marks.clear();
        m_size = 0;
        m_ioError.clear();
        av_log_set_level(AV_LOG_ERROR); // the muxer's notes are not the user's business
        check(avformat_alloc_output_context2(&m_fmt, nullptr, "ipod", nullptr));
        openCodec();
        m_audio = avformat_new_stream(m_fmt, nullptr);
        check(avcodec_parameters_from_context(m_audio->codecpar, m_codec));
        m_audio->time_base = m_codec->time_base;
        addCover();
        addTags();
        // No chapters yet: the muxer then writes the marks it finds at the trailer (a
        // chapter track and the chapter list), with their real times.
        openOutput();
        check(avformat_write_header(m_fmt, nullptr));
        writeCover();
        openConverter();
    }

    void encodeInternal(const std::int16_t* samples, std::size_t count) override {
        const int channels = format().channels;
        const int frames = static_cast<int>(count / static_cast<std::size_t>(channels));
        m_planes.resize(static_cast<std::size_t>(channels));
        std::vector<std::uint8_t*> out;
        for (auto& plane : m_planes) {
            plane.resize(static_cast<std::size_t>(frames));
            out.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
        }
        const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
        const int converted = swr_convert(m_swr, out.data(), frames, &in, frames);
        check(converted);
        check(av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(out.data()), converted));
        while (av_audio_fifo_size(m_fifo) >= m_codec->frame_size)
            encodeFrame(m_codec->frame_size);
    }

    void chapterInternal(const std::string& title, std::uint64_t frame) override {
        // A chapter that got no audio gives its place to the next one.
        if (!m_marks.empty() && m_marks.back().frame == frame)
            m_marks.pop_back();
        m_marks.push_back({title, frame});
    }

    void finishInternal() override {
        if (const int rest = av_audio_fifo_size(m_fifo); rest > 0)
            encodeFrame(rest);
        check(avcodec_send_frame(m_codec, nullptr));
        drainPackets();
        writeChapters();
        check(av_write_trailer(m_fmt));
        release();
    }

    void abortInternal() noexcept override { release(); }

private:
    struct Mark {
        std::string title;
        std::uint64_t frame;
    };

    void check(int result) {
        if (result >= 0)
            return;
        if (!m_ioError.empty())
            fail(m_ioError);
        throw UserError("Ошибка кодирования M4B: " + avText(result));
    }

    void openCodec() {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            throw UserError("Ошибка кодирования M4B: нет кодировщика AAC");
        m_codec = avcodec_alloc_context3(aac);
        m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_codec->sample_rate = format().sampleRate;
        av_channel_layout_default(&m_codec->ch_layout, format().channels);
        m_codec->bit_rate = static_cast<std::int64_t>(m_kbps) * 1000;
        m_codec->time_base = AVRational{1, format().sampleRate};
        if (m_fmt->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The fast coder: speech at these rates sounds the same, at a fraction of the
        // default search's time.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "aac_coder", "fast", 0);
        const int opened = avcodec_open2(m_codec, aac, &options);
        av_dict_free(&options);
        check(opened);
    }

    void addTags() {
        const AudioMetadata& m = metadata();
        auto set = [&](const char* key, const std::string& value) {
            if (!value.empty())
                av_dict_set(&m_fmt->metadata, key, value.c_str(), 0);
        };
        set("title", m.title);
        set("artist", m.artist);
        set("album_artist", m.artist);
        set("album", m.album);
        set("genre", m.genre);
        set("media_type", "2"); // the container's "audiobook" kind
    }

    void addCover() {
        const CoverImage& cover = metadata().cover;
        if (cover.bytes.empty())
            return;
        m_coverStream = avformat_new_stream(m_fmt, nullptr);
        m_coverStream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        m_coverStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        m_coverStream->codecpar->codec_id =
            cover.mimeType == "image/png" ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG;
        const auto [width, height] = coverImageSize(cover.bytes);
        m_coverStream->codecpar->width = std::max(width, 1);
        m_coverStream->codecpar->height = std::max(height, 1);
    }

    void writeCover() {
        if (!m_coverStream)
            return;
        const std::string& bytes = metadata().cover.bytes;
        AVPacket* p = av_packet_alloc();
        check(av_new_packet(p, static_cast<int>(bytes.size())));
        std::copy(bytes.begin(), bytes.end(), p->data);
        p->stream_index = m_coverStream->index;
        p->flags |= AV_PKT_FLAG_KEY;
        const int r = av_write_frame(m_fmt, p);
        av_packet_free(&p);
        check(r);
    }

    void openOutput() {
        constexpr int kBufferBytes = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
        m_io = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, &M4bEncoder::writeBytes,
                                  &M4bEncoder::seekBytes);
        m_fmt->pb = m_io;
        m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    void openConverter() {
        check(swr_alloc_set_opts2(&m_swr, &m_codec->ch_layout, AV_SAMPLE_FMT_FLTP, format().sampleRate,
                                  &m_codec->ch_layout, AV_SAMPLE_FMT_S16, format().sampleRate, 0, nullptr));
        check(swr_init(m_swr));
        m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format().channels, m_codec->frame_size * 2);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
    }

    void encodeFrame(int frames) {
        av_frame_unref(m_frame);
        m_frame->nb_samples = frames;
        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = format().sampleRate;
        check(av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout));
        check(av_frame_get_buffer(m_frame, 0));
        check(av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), frames));
        m_frame->pts = m_pts;
        m_pts += frames;
        check(avcodec_send_frame(m_codec, m_frame));
        drainPackets();
    }

    void drainPackets() {
        for (;;) {
            const int r = avcodec_receive_packet(m_codec, m_packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            check(r);
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_audio->time_base);
            m_packet->stream_index = m_audio->index;
            check(av_write_frame(m_fmt, m_packet));
        }
    }

    void setChapters(std::vector<AVChapter*> chapters) {
        for (unsigned i = 0; i < m_fmt->nb_chapters; ++i) {
            av_dict_free(&m_fmt->chapters[i]->metadata);
            av_freep(&m_fmt->chapters[i]);
        }
        av_freep(&m_fmt->chapters);
        m_fmt->nb_chapters = 0;
        m_fmt->chapters = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
        for (AVChapter* c : chapters)
            m_fmt->chapters[m_fmt->nb_chapters++] = c;
    }

    // One chapter per mark, from its first sample to the next mark; the whole book is one
    // chapter when nothing was marked.
    void writeChapters() {
        const auto end = static_cast<std::int64_t>(framesWritten());
        if (m_marks.empty() || m_marks.front().frame > 0)
            m_marks.insert(m_marks.begin(), Mark{metadata().title, 0});
        std::vector<AVChapter*> chapters;
        for (std::size_t i = 0; i < m_marks.size(); ++i) {
            const auto start = static_cast<std::int64_t>(m_marks[i].frame);
            const std::int64_t next =
                i + 1 < m_marks.size() ? static_cast<std::int64_t>(m_marks[i + 1].frame) : end;
            chapters.push_back(
                newChapter(start, std::max(next, start + 1), format().sampleRate, m_marks[i].title));
        }
        setChapters(std::move(chapters));
    }

    static int writeBytes(void* opaque, std::uint8_t* data, int size) {
        auto* self = static_cast<M4bEncoder*>(opaque);
        try {
            self->writeData(data, static_cast<std::size_t>(size));
            self->m_size = std::max(self->m_size, self->dataPosition());
            return size;
        } catch (const std::exception& e) {
            self->m_ioError = e.what();
            return AVERROR(EIO);
        }
    }

    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<M4bEncoder*>(opaque);
        const auto size = static_cast<std::int64_t>(self->m_size);
        if (whence & AVSEEK_SIZE)
            return size;
        whence &= ~AVSEEK_FORCE;
        const std::int64_t at = whence == SEEK_CUR ? static_cast<std::int64_t>(self->dataPosition()) + offset
                                : whence == SEEK_END ? size + offset
                                                     : offset;
        try {
            self->seekData(static_cast<std::uint64_t>(at));
            return at;
        } catch (const std::exception& e) {
            self->m_ioError = e.what();
            return AVERROR(EIO);
        }
    }

    void release() noexcept {
        if (m_fmt)
            avformat_free_context(m_fmt);
        m_fmt = nullptr;
        if (m_io)
            av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        avcodec_free_context(&m_codec);
        swr_free(&m_swr);
        if (m_fifo)
            av_audio_fifo_free(m_fifo);
        m_fifo = nullptr;
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        m_audio = m_coverStream = nullptr;
        m_pts = 0;
    }

    int m_kbps;
    AVFormatContext* m_fmt = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_audio = nullptr;
    AVStream* m_coverStream = nullptr;
    AVIOContext* m_io = nullptr;
    SwrContext* m_swr = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::int64_t m_pts = 0;
    std::uint64_t m_size = 0;
    std::vector<std::vector<float>> m_planes;
    std::vector<Mark> m_marks;
    std::string m_ioError;
};

} // namespace

std::unique_ptr<AudioEncoder> makeM4bEncoder(int kbps) {
    return std::make_unique<M4bEncoder>(kbps);
}

} // namespace akc::speech
