/*
 * Runs MP3 encoding streams over a libmp3lame that is opened at run time, so the program starts
 * without it. Loading fills a table of function pointers, and the stream calls go through that
 * table. A stream is opened from a configuration record, fed chunks, flushed, optionally asked for
 * its info frame, and then closed. Open handles are kept in a set that the later calls check
 * before they touch a stream, and unloading closes whatever is still in it.
 */
#include "core/audio/lame_layer.h"

#include <lame/lame.h>

#include <dlfcn.h>

#include <filesystem>
#include <set>

namespace akc::speech {

// The libmp3lame functions the layer uses, looked up by name after loading.
struct LameLibrary::Api {
// One list drives both the pointer members and their lookup, so a function added here is declared
// and resolved together. Each entry is mandatory: a library lacking one fails to load.
#define AKC_LAME_FUNCTIONS(X)                                                                                \
    X(lame_init)                                                                                             \
    X(lame_close)                                                                                            \
    X(lame_init_params)                                                                                      \
    X(lame_set_in_samplerate)                                                                                \
    X(lame_set_out_samplerate)                                                                               \
    X(lame_set_num_channels)                                                                                 \
    X(lame_set_mode)                                                                                         \
    X(lame_set_brate)                                                                                        \
    X(lame_set_quality)                                                                                      \
    X(lame_set_VBR)                                                                                          \
    X(lame_set_VBR_q)                                                                                        \
    X(lame_set_VBR_mean_bitrate_kbps)                                                                        \
    X(lame_set_VBR_min_bitrate_kbps)                                                                         \
    X(lame_set_VBR_max_bitrate_kbps)                                                                         \
    X(lame_set_preset)                                                                                       \
    X(lame_set_copyright)                                                                                    \
    X(lame_set_original)                                                                                     \
    X(lame_set_error_protection)                                                                             \
    X(lame_set_extension)                                                                                    \
    X(lame_set_emphasis)                                                                                     \
    X(lame_set_strict_ISO)                                                                                   \
    X(lame_set_bWriteVbrTag)                                                                                 \
    X(lame_set_disable_reservoir)                                                                            \
    X(lame_get_framesize)                                                                                    \
    X(lame_get_in_samplerate)                                                                                \
    X(lame_get_out_samplerate)                                                                               \
    X(lame_encode_buffer)                                                                                    \
    X(lame_encode_buffer_interleaved)                                                                        \
    X(lame_encode_flush)                                                                                     \
    X(lame_get_lametag_frame)
// decltype takes only the function's type from the LAME header, so nothing here needs linking
// against the library.
#define AKC_LAME_MEMBER(f) decltype(&::f) f = nullptr;
    AKC_LAME_FUNCTIONS(AKC_LAME_MEMBER)
#undef AKC_LAME_MEMBER

    std::set<BeStream> streams;
};

namespace {

// What a handle stands for: the encoder state, the channel count that decides how samples are
// passed, and the output size promised to the caller.
struct Stream {
    lame_global_flags* gf = nullptr;
    int channels = 1;
    unsigned long outBufferSize = 0;
};

Stream* streamOf(BeStream handle) {
    // The handle is the object's address, so callers must first find it in the streams set.
    return reinterpret_cast<Stream*>(handle);
}

// A constant bit rate for the fixed-use presets (telephone to studio).
int usePresetBitrate(int preset) {
    switch (preset) {
    case 1000:
        return 16;
    case 2000:
        return 24;
    case 3000:
        return 40;
    case 4000:
        return 112;
    case 5000:
        return 56;
    case 6000:
        return 112;
    case 7000:
        return 112;
    case 8000:
        return 160;
    case 9000:
        return 192;
    case 10000:
        return 256;
    default:
        // Zero tells beInitStream that the preset has no fixed rate.
        return 0;
    }
}

} // namespace

// The table exists for the object's whole life, even with no library loaded, so the other methods
// can use m_api without a null check.
LameLibrary::LameLibrary() : m_api(std::make_unique<Api>()) {}

LameLibrary::~LameLibrary() {
    unload();
}

bool LameLibrary::loaded() const {
    return m_handle != nullptr;
}

LameLibrary::LoadResult LameLibrary::load(const std::string& name) {
    // Any earlier library goes first, along with its open streams, so handles from before a reload
    // are no longer valid.
    unload();
    m_name = name;
    m_loaderError.clear();
    // RTLD_NOW resolves the library's own symbols here, so an unusable one fails now and not in
    // the middle of a recording. RTLD_LOCAL keeps its symbols out of later lookups by other
    // libraries.
    m_handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror clears its message once read, so it is called once and the text kept.
        const char* e = ::dlerror();
        m_loaderError = e ? e : "";
        // A library that is there but cannot be loaded is worth a word; a missing one is not.
        std::error_code ec;
        // A name with a slash is a path and can be checked on disk. A bare name went through the
        // search path, so only the loader's message tells absent from broken. The error_code form
        // of exists reports a failed check as false instead of throwing.
        const bool present = name.find('/') != std::string::npos
                                 ? std::filesystem::exists(name, ec)
                                 : m_loaderError.find("No such file") == std::string::npos;
        return present ? LoadResult::Unloadable : LoadResult::Missing;
    }
    // Lookup continues after a miss; the flag then decides about the library as a whole.
    bool complete = true;
#define AKC_LAME_LOOKUP(f)                                                                                   \
    m_api->f = reinterpret_cast<decltype(&::f)>(::dlsym(m_handle, #f));                                      \
    complete = complete && m_api->f != nullptr;
    AKC_LAME_FUNCTIONS(AKC_LAME_LOOKUP)
#undef AKC_LAME_LOOKUP
    if (!complete) {
        // Closes the library and clears the partly filled table, so loaded() is false again. The
        // loader's text stays empty in this case, as opening itself succeeded.
        unload();
        m_name = name;
        return LoadResult::EntryPointMissing;
    }
    return LoadResult::Loaded;
}

void LameLibrary::unload() {
    if (m_handle) {
        // Iterates over a copy because beCloseStream erases from the original set. This must come
        // before dlclose and before m_handle is cleared: closing calls into the library and
        // refuses when loaded() is false.
        for (BeStream s : std::set<BeStream>(m_api->streams))
            beCloseStream(s);
        ::dlclose(m_handle);
    }
    // Runs without a library too, so unloading twice is harmless. The fresh table drops pointers
    // into the closed library.
    m_handle = nullptr;
    *m_api = Api{};
}

// Sets up an encoder from the record and hands back a handle with two sizes: how many samples to
// pass per chunk and how large the output buffer must be. The three outputs are written only on
// success.
int LameLibrary::beInitStream(const EncoderConfig& config, unsigned long* samplesPerChunk,
                              unsigned long* outBufferSize, BeStream* stream) {
    if (!loaded())
        return BE_ERR_INVALID_HANDLE;
    const EncoderConfigFields f = readEncoderConfig(config);
    // Kind and size identify the record layout; a zero sample rate means none was chosen.
    if (f.kind != 256 || f.size != EncoderConfigSize || f.inSampleRate == 0)
        return BE_ERR_INVALID_FORMAT;
    const Api& a = *m_api;
    lame_global_flags* gf = a.lame_init();
    if (!gf)
        return BE_ERR_NO_MORE_HANDLES;
    // Mode 3 is mono; every other value is encoded with two channels.
    const int channels = f.mode == 3 ? 1 : 2;
    a.lame_set_in_samplerate(gf, static_cast<int>(f.inSampleRate));
    // A zero output rate means no resampling.
    a.lame_set_out_samplerate(gf, static_cast<int>(f.outSampleRate ? f.outSampleRate : f.inSampleRate));
    a.lame_set_num_channels(gf, channels);
    a.lame_set_mode(gf, channels == 1 ? MONO : (f.mode == 1 ? JOINT_STEREO : STEREO));
    a.lame_set_copyright(gf, f.copyright != 0);
    // BuildEncoderConfig writes -1 for some flags, so nonzero is tested rather than equality with
    // 1.
    a.lame_set_original(gf, f.original != 0);
    a.lame_set_error_protection(gf, f.crc != 0);
    a.lame_set_extension(gf, f.privateBit != 0);
    a.lame_set_emphasis(gf, f.emphasis);
    a.lame_set_strict_ISO(gf, f.strictIso != 0);
    // Decides whether beGetInfoFrame will have a frame to return after the flush.
    a.lame_set_bWriteVbrTag(gf, f.writeVbrHeader != 0);
    a.lame_set_disable_reservoir(gf, f.noReservoir != 0);
    const int q = f.quality & 0xFF;
    // 0xFD02 passes, since 0xFD is the complement of 2. An all-zero field fails, because 0 would
    // need 0xFF above it, and LAME's default quality stays.
    if (((f.quality >> 8) & 0xFF) == (~q & 0xFF) && q <= 9)
        a.lame_set_quality(gf, q);

    auto constantRate = [&](int kbps) {
        a.lame_set_VBR(gf, vbr_off);
        a.lame_set_brate(gf, kbps);
    };
    // Comes after the record's quality, so presets that set a quality of their own override it.
    switch (f.preset) {
    case -1:
        // Without a preset, vbr 0 means constant rate; otherwise vbrMethod 4 selects average rate
        // and other values select variable rate.
        if (f.vbr == 0) {
            constantRate(f.bitrate);
        } else if (f.vbrMethod == 4) {
            a.lame_set_VBR(gf, vbr_abr);
            // The record holds bit/s and LAME takes kbps: 64000 becomes 64.
            a.lame_set_VBR_mean_bitrate_kbps(gf, f.abrBitrate / 1000);
        } else {
            a.lame_set_VBR(gf, vbr_default);
            a.lame_set_VBR_q(gf, f.vbrQuality);
            // In variable mode the record's bitrate is the lower bound, not the rate itself.
            a.lame_set_VBR_min_bitrate_kbps(gf, f.bitrate);
            a.lame_set_VBR_max_bitrate_kbps(gf, f.maxBitrate);
        }
        break;
    case 0:
        a.lame_set_quality(gf, 5);
        break; // normal
    case 1:
        a.lame_set_quality(gf, 9);
        break; // low
    case 2:
        a.lame_set_quality(gf, 2);
        break; // high
    case 3:
        constantRate(56);
        break; // voice
    case 4:
        a.lame_set_preset(gf, R3MIX);
        break;
    case 5:
        a.lame_set_quality(gf, 0);
        break; // very high
    case 6:
        a.lame_set_preset(gf, STANDARD);
        break;
    case 7:
        a.lame_set_preset(gf, STANDARD_FAST);
        break;
    case 8:
        a.lame_set_preset(gf, EXTREME);
        break;
    case 9:
        a.lame_set_preset(gf, EXTREME_FAST);
        break;
    case 10:
        a.lame_set_preset(gf, INSANE);
        break;
    case 11:
        a.lame_set_VBR(gf, vbr_abr);
        // Falls back to 128 kbps when the record carries no average rate, as when
        // BuildEncoderConfig made it for a preset.
        a.lame_set_VBR_mean_bitrate_kbps(gf, f.abrBitrate > 0 ? f.abrBitrate / 1000 : 128);
        break;
    case 12:
        constantRate(f.bitrate);
        break;
    case 13:
        a.lame_set_preset(gf, MEDIUM);
        break;
    case 14:
        a.lame_set_preset(gf, MEDIUM_FAST);
        break;
    default:
        // An unknown preset gives 0 and sets no rate, leaving LAME's own default.
        if (int kbps = usePresetBitrate(f.preset))
            constantRate(kbps);
        break;
    }
    // Must follow all the setters, since LAME fixes its parameters here. No Stream owns the
    // encoder yet, so a refusal has to close it on the spot.
    if (a.lame_init_params(gf) < 0) {
        a.lame_close(gf);
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    auto* s = new Stream;
    s->gf = gf;
    s->channels = channels;
    // The frame size is per channel and known only after lame_init_params. An MPEG-1 stereo frame
    // of 1152 gives 2304 samples per chunk.
    const auto samples =
        static_cast<unsigned long>(a.lame_get_framesize(gf)) * static_cast<unsigned long>(channels);
    // The encoder's own bound for one call is 1.25 × samples + 7200, counted in output
    // samples: a recording resampled to a higher rate makes that many times more.
    const int inRate = a.lame_get_in_samplerate(gf), outRate = a.lame_get_out_samplerate(gf);
    // Rounds up so that a fractional ratio never shrinks the buffer: 32000 Hz in and 48000 Hz out
    // gives 79999 / 32000 = 2. Equal or lower output rates use 1.
    const unsigned long ratio =
        inRate > 0 && outRate > inRate ? static_cast<unsigned long>((outRate + inRate - 1) / inRate) : 1;
    // For 2304 samples at ratio 1 this is 2304 + 576 + 7200 = 10080 bytes.
    s->outBufferSize = samples * ratio + samples * ratio / 4 + 7200;
    *samplesPerChunk = samples;
    *outBufferSize = s->outBufferSize;
    *stream = reinterpret_cast<BeStream>(s);
    // From here the other calls accept the handle, and unload will close it if the caller does
    // not.
    m_api->streams.insert(*stream);
    return BE_ERR_SUCCESSFUL;
}

// Encodes one chunk. The out buffer must hold the outBufferSize from beInitStream, because that is
// the limit passed to LAME. Success with written 0 is normal: LAME holds samples back until it has
// enough for a frame.
int LameLibrary::beEncodeChunk(BeStream stream, unsigned long count, const std::int16_t* samples,
                               std::uint8_t* out, unsigned long* written) {
    *written = 0;
    if (!loaded() || !m_api->streams.count(stream))
        return BE_ERR_INVALID_HANDLE;
    Stream* s = streamOf(stream);
    // LAME counts samples per channel, so 2304 interleaved stereo samples are 1152 here.
    const int frames = static_cast<int>(count / static_cast<unsigned long>(s->channels));
    int n = 0;
    // Mono goes through the two-buffer call with the same samples on both sides. The interleaved
    // call is declared with a non-const pointer, hence the cast.
    if (s->channels == 1)
        n = m_api->lame_encode_buffer(s->gf, samples, samples, frames, out,
                                      static_cast<int>(s->outBufferSize));
    else
        n = m_api->lame_encode_buffer_interleaved(s->gf, const_cast<short*>(samples), frames, out,
                                                  static_cast<int>(s->outBufferSize));
    // LAME returns -1 when the output buffer is too small; its other negative codes are reported
    // as a general encoding error.
    if (n < 0)
        return n == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_ENCODING;
    *written = static_cast<unsigned long>(n);
    return BE_ERR_SUCCESSFUL;
}

// Flushes the samples LAME still holds as the last MP3 bytes. The stream stays open, so
// beGetInfoFrame can follow and beCloseStream is still required.
int LameLibrary::beDeinitStream(BeStream stream, std::uint8_t* out, unsigned long* written) {
    *written = 0;
    if (!loaded() || !m_api->streams.count(stream))
        return BE_ERR_INVALID_HANDLE;
    Stream* s = streamOf(stream);
    const int n = m_api->lame_encode_flush(s->gf, out, static_cast<int>(s->outBufferSize));
    if (n < 0)
        return BE_ERR_ENCODING;
    *written = static_cast<unsigned long>(n);
    return BE_ERR_SUCCESSFUL;
}

int LameLibrary::beGetInfoFrame(BeStream stream, std::uint8_t* out, unsigned long size,
                                unsigned long* written) {
    *written = 0;
    if (!loaded() || !m_api->streams.count(stream))
        return BE_ERR_INVALID_HANDLE;
    // When the buffer is too small, LAME returns the size it needs without filling it, which is
    // why a result above size is an error. It returns 0 when there is no frame.
    const std::size_t n = m_api->lame_get_lametag_frame(streamOf(stream)->gf, out, size);
    if (n > size)
        return BE_ERR_BUFFER_TOO_SMALL;
    *written = static_cast<unsigned long>(n);
    return BE_ERR_SUCCESSFUL;
}

int LameLibrary::beCloseStream(BeStream stream) {
    // Erasing doubles as the validity check: a second close finds nothing and returns an error
    // instead of freeing the stream twice.
    if (!loaded() || !m_api->streams.erase(stream))
        return BE_ERR_INVALID_HANDLE;
    Stream* s = streamOf(stream);
    // The encoder state is freed through the library before the Stream holding its pointer is
    // deleted.
    m_api->lame_close(s->gf);
    delete s;
    return BE_ERR_SUCCESSFUL;
}

} // namespace akc::speech
