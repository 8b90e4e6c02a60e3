/*
 * Two separate readers for finished audio files, each returning a plain struct of copied values
 * that outlives the library handles. probe takes tags, chapters and the cover flag from the
 * container, then decodes the first audio stream to count its samples. readId3 looks at the ID3v2
 * tag alone. A file that cannot be opened gives back the struct's defaults, so look at `opened` or
 * `version` before trusting the other fields.
 */
#pragma once
// Reading what the encoders wrote back through the libraries players use: libavformat
// and libavcodec for streams, lengths and chapter marks, TagLib for ID3v2 frames.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace akc::speech::test {

struct ProbedChapter {
    std::string title;
    double start = 0, end = 0; // seconds
};

struct Probed {
    bool opened = false;
    std::string codec;        // of the audio stream
    std::int64_t decoded = 0; // samples per channel the decoder gives back
    int sampleRate = 0;
    int channels = 0;
    std::vector<ProbedChapter> chapters;
    std::map<std::string, std::string> tags;
    bool cover = false; // an attached picture stream
};

inline std::string tagOf(AVDictionary* d, const char* key) {
    const AVDictionaryEntry* e = av_dict_get(d, key, nullptr, 0);
    return e ? e->value : "";
}

// Opens the file as a player would and decodes its audio to the end.
inline Probed probe(const std::string& path) {
    Probed p;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0)
        return p;
    // A failure here clears the flag but does not end the probe: the fields below are still filled
    // from what the header gave.
    p.opened = avformat_find_stream_info(fmt, nullptr) >= 0;
    // All five keys are entered even when the file lacks them, so a missing tag reads as an empty
    // string.
    for (const char* key : {"title", "artist", "album", "genre", "track"})
        p.tags[key] = tagOf(fmt->metadata, key);
    for (unsigned i = 0; i < fmt->nb_chapters; ++i) {
        const AVChapter* c = fmt->chapters[i];
        // Chapter times count ticks of the chapter's own time base: a start of 1500 with a base of
        // 1/1000 gives 1.5 seconds.
        p.chapters.push_back({tagOf(c->metadata, "title"),
                              static_cast<double>(c->start) * av_q2d(c->time_base),
                              static_cast<double>(c->end) * av_q2d(c->time_base)});
    }
    int audio = -1;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        // Cover art is a stream of its own, so it is ruled out first; `audio < 0` keeps the first
        // audio stream when there are several.
        if (fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)
            p.cover = true;
        else if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0)
            audio = static_cast<int>(i);
    }
    if (audio >= 0) {
        const AVCodecParameters* par = fmt->streams[audio]->codecpar;
        p.codec = avcodec_get_name(par->codec_id);
        p.sampleRate = par->sample_rate;
        p.channels = par->ch_layout.nb_channels;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec, par);
        dec->pkt_timebase = fmt->streams[audio]->time_base;
        avcodec_open2(dec, codec, nullptr);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // One packet may yield several frames or none, so frames are taken until the decoder has
        // no more to give. A stereo frame of 1152 samples adds 1152, not 2304.
        auto drain = [&] {
            while (avcodec_receive_frame(dec, frame) == 0)
                p.decoded += frame->nb_samples;
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == audio && avcodec_send_packet(dec, pkt) >= 0)
                drain();
            av_packet_unref(pkt);
        }
        // The null packet marks the end of input and makes the decoder release frames it still
        // holds; without it the count could fall short.
        avcodec_send_packet(dec, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fmt);
    return p;
}

struct Id3 {
    int version = 0;                         // 4 for ID3v2.4
    std::map<std::string, std::string> text; // frame id -> text, UTF-8
    std::string pictureMime;
    std::size_t pictureBytes = 0;
    bool frontCover = false;
};

inline Id3 readId3(const std::string& path) {
    Id3 r;
    // `false` skips the audio properties, since just the tag is wanted.
    TagLib::MPEG::File f(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = f.isValid() ? f.ID3v2Tag() : nullptr;
    if (!tag || tag->isEmpty())
        return r;
    r.version = static_cast<int>(tag->header()->majorVersion());
    for (const auto& [id, frames] : tag->frameListMap()) {
        const std::string key(id.data(), id.size());
        if (key == "APIC") {
            // Frames are grouped by id and the first of each group is read, so a second picture or
            // a repeated text frame does not show up.
            const auto* pic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frames.front());
            r.pictureMime = pic->mimeType().to8Bit(true);
            r.pictureBytes = pic->picture().size();
            r.frontCover = pic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        } else {
            r.text[key] = frames.front()->toString().to8Bit(true);
        }
    }
    return r;
}

} // namespace akc::speech::test
