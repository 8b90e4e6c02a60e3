/*
 * Turns the page's list indexes into a packed byte record and converts that record to and from a
 * plain struct. Building picks the sample rate first, because the MPEG version follows from it and
 * decides which bit rates are allowed; the mode then fills in the rate fields or a preset. The
 * writer and reader share one fixed layout, so a change to the order or offsets in one must be
 * made in the other.
 */
#include "core/audio/encoder_config.h"

#include <algorithm>

namespace akc::speech {

namespace {

constexpr std::array<int, 14> kMpeg1Rates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 14> kMpeg2Rates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// Stores the low byte first, whatever the machine's byte order: the size 331 (0x14B) becomes 4B 01
// 00 00. Going through the unsigned type makes -1 four FF bytes.
template <class T> void put(EncoderConfig& r, std::size_t at, T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class T> T get(const EncoderConfig& r, std::size_t at) {
    std::make_unsigned_t<T> v = 0;
    // Each byte is widened to the target type before the shift, so the top byte of a 32-bit value
    // is not shifted into the sign bit of an int.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(r[at + i]) << (8 * i));
    return static_cast<T>(v);
}

template <class A> int itemAt(const A& items, int index, int fallback) {
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? items[static_cast<std::size_t>(index)]
               : fallback;
}

} // namespace

// An illegal rate becomes 128 rather than its nearest neighbour: 144 passes for version 0 but
// gives 128 for version 1. Both tables contain 128.
int ValidBitrate(int mpegVersion, int kbps) {
    auto legal = [kbps](const auto& rates) {
        return std::find(rates.begin(), rates.end(), kbps) != rates.end();
    };
    if ((mpegVersion == 1 && legal(kMpeg1Rates)) || (mpegVersion == 0 && legal(kMpeg2Rates)))
        return kbps;
    return 128;
}

int mpegVersionOf(int sampleRate) {
    return sampleRate == 32000 || sampleRate == 44100 || sampleRate == 48000 ? 1 : 0;
}

EncoderConfig BuildEncoderConfig(const Mp3Settings& s) {
    EncoderConfigFields f;
    // With no rate chosen this is 0, which beInitStream rejects as an invalid format.
    f.inSampleRate = f.outSampleRate = static_cast<std::uint32_t>(itemAt(SampleRates, s.sampleRateIndex, 0));
    // Translates the list order mono, stereo, joint stereo into the record's mode values.
    static constexpr std::array<int, 3> kModes = {3, 0, 1};
    f.mode = itemAt(kModes, s.channelsIndex, 0);
    f.preset = -1;
    f.mpegVersion = mpegVersionOf(static_cast<int>(f.inSampleRate));
    // The widest range for the MPEG version, kept unless a mode below narrows it.
    f.bitrate = f.mpegVersion == 1 ? 32 : 8;
    f.maxBitrate = f.mpegVersion == 1 ? 320 : 160;
    f.original = -1;
    // Any nonzero value steers beInitStream away from constant bit rate; only the CBR case below
    // clears it.
    f.vbr = -1;
    f.strictIso = -1;
    const auto q = static_cast<std::uint8_t>(std::max(0, s.qualityIndex));
    // The complement in the high byte lets beInitStream recognise a deliberately set quality: 2 is
    // stored as 0xFD02.
    f.quality = static_cast<std::uint16_t>(q | (static_cast<std::uint8_t>(~q) << 8));

    // No choice gives 0, which no rate table holds, so ValidBitrate turns it into 128.
    const int chosen = itemAt(Bitrates, s.bitrateIndex, 0);
    switch (s.modeIndex) {
    case -1:
        break;
    case 0:
        f.vbr = 0;
        f.bitrate = ValidBitrate(f.mpegVersion, chosen);
        break;
    case 1:
        f.vbrMethod = 4;
        // This field is in bit/s, so 64 kbps is stored as 64000 and beInitStream divides it back.
        f.abrBitrate = ValidBitrate(f.mpegVersion, chosen) * 1000;
        break;
    case 2:
        f.vbrMethod = 0;
        f.vbrQuality = s.vbrQuality;
        f.bitrate = ValidBitrate(f.mpegVersion, chosen);
        f.maxBitrate = ValidBitrate(f.mpegVersion, itemAt(Bitrates, s.bitrateMaxIndex, 0));
        break;
    default:
        // A negative index becomes a huge unsigned number and fails this test, leaving the preset
        // at -1.
        if (static_cast<std::size_t>(s.modeIndex) < EncoderModes.size())
            f.preset = EncoderModes[static_cast<std::size_t>(s.modeIndex)].preset;
        break;
    }
    return writeEncoderConfig(f);
}

EncoderConfig writeEncoderConfig(const EncoderConfigFields& f) {
    EncoderConfig r{};
    put(r, 0, f.kind);
    put(r, 4, f.version);
    put(r, 8, f.size);
    put(r, 12, f.inSampleRate);
    put(r, 16, f.outSampleRate);
    // The order here is the byte layout: 18 values of 4 bytes from offset 20 end at 92, where
    // quality goes. Bytes from 94 on stay zero.
    const std::int32_t ints[] = {f.mode,      f.bitrate,        f.maxBitrate, f.preset,     f.mpegVersion,
                                 f.psyModel,  f.emphasis,       f.privateBit, f.crc,        f.copyright,
                                 f.original,  f.writeVbrHeader, f.vbr,        f.vbrQuality, f.abrBitrate,
                                 f.vbrMethod, f.noReservoir,    f.strictIso};
    std::size_t at = 20;
    for (std::int32_t v : ints) {
        put(r, at, v);
        at += 4;
    }
    put(r, 92, f.quality);
    return r;
}

// Only unpacks; beInitStream judges whether kind, size and sample rate are acceptable.
EncoderConfigFields readEncoderConfig(const EncoderConfig& r) {
    EncoderConfigFields f;
    f.kind = get<std::uint32_t>(r, 0);
    f.version = get<std::uint32_t>(r, 4);
    f.size = get<std::uint32_t>(r, 8);
    f.inSampleRate = get<std::uint32_t>(r, 12);
    f.outSampleRate = get<std::uint32_t>(r, 16);
    std::int32_t* ints[] = {&f.mode,      &f.bitrate,        &f.maxBitrate, &f.preset,     &f.mpegVersion,
                            &f.psyModel,  &f.emphasis,       &f.privateBit, &f.crc,        &f.copyright,
                            &f.original,  &f.writeVbrHeader, &f.vbr,        &f.vbrQuality, &f.abrBitrate,
                            &f.vbrMethod, &f.noReservoir,    &f.strictIso};
    std::size_t at = 20;
    for (std::int32_t* v : ints) {
        *v = get<std::int32_t>(r, at);
        at += 4;
    }
    f.quality = get<std::uint16_t>(r, 92);
    return f;
}

} // namespace akc::speech
