#pragma once
// The MP3 settings of the "WAV MP3" page and the 331-byte configuration record the
// encoder layer takes (little-endian, packed; see EncoderConfigFields for its fields).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace akc::speech {

inline constexpr std::size_t EncoderConfigSize = 331;
using EncoderConfig = std::array<std::uint8_t, EncoderConfigSize>;

// The page's lists, item for item, as the user sees them.
inline constexpr std::array<std::string_view, 9> SampleRateItems = {"8000 Hz",  "11025 Hz", "12000 Hz",
                                                                    "16000 Hz", "22050 Hz", "24000 Hz",
                                                                    "32000 Hz", "44100 Hz", "48000 Hz"};
inline constexpr std::array<int, 9> SampleRates = {8000,  11025, 12000, 16000, 22050,
                                                   24000, 32000, 44100, 48000};
inline constexpr std::array<std::string_view, 3> ChannelItems = {"Mono  ", "Stereo  ", "Joint Stereo  "};
inline constexpr std::array<std::string_view, 18> BitrateItems = {
    "8 kbps",   "16 kbps",  "24 kbps",  "32 kbps",  "40 kbps",  "48 kbps",
    "56 kbps",  "64 kbps",  "80 kbps",  "96 kbps",  "112 kbps", "128 kbps",
    "144 kbps", "160 kbps", "192 kbps", "224 kbps", "256 kbps", "320 kbps"};
inline constexpr std::array<int, 18> Bitrates = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                                 96, 112, 128, 144, 160, 192, 224, 256, 320};
inline constexpr std::array<std::string_view, 10> QualityItems = {"0 - Налучшее качество (очень медленно)",
                                                                  "1 - Очень высокое качество",
                                                                  "2 - Высокое качество",
                                                                  "3 - Очень хорошее качество",
                                                                  "4 - Хорошее качество",
                                                                  "5 - Хорошее качество (быстро)",
                                                                  "6 - Среднее качество ",
                                                                  "7 - Среднее качество (быстро)",
                                                                  "8 - Низкое качество",
                                                                  "9 - Наихудшее качество"};
struct EncoderMode {
    std::string_view text;
    int preset; // -1: none (CBR, ABR, VBR set their fields instead)
};
inline constexpr std::array<EncoderMode, 29> EncoderModes = {{
    {"CBR-Constant Bitrate", -1},
    {"ABR-Average Bitrate ", -1},
    {"VBR-Variable bitrate ", -1},
    {"r3mix", 4},
    {"MODE_VOICE_QUALITY", 3},
    {"LQP_NORMAL_QUALITY", 0},
    {"LQP_LOW_QUALITY", 1},
    {"LQP_HIGH_QUALITY", 2},
    {"LQP_VOICE_QUALITY", 3},
    {"LQP_VERYHIGH_QUALITY", 5},
    {"LQP_STANDARD", 6},
    {"LQP_FAST_STANDARD", 7},
    {"LQP_EXTREME", 8},
    {"LQP_FAST_EXTREME", 9},
    {"LQP_INSANE", 10},
    {"LQP_ABR", 11},
    {"LQP_CBR", 12},
    {"LQP_MEDIUM", 13},
    {"LQP_FAST_MEDIUM", 14},
    {"LQP_PHONE", 1000},
    {"LQP_SW", 2000},
    {"LQP_AM", 3000},
    {"LQP_FM", 4000},
    {"LQP_VOICE", 5000},
    {"LQP_RADIO", 6000},
    {"LQP_TAPE", 7000},
    {"LQP_HIFI", 8000},
    {"LQP_CD", 9000},
    {"LQP_STUDIO", 10000},
}};

// The choices of the page as list indexes (-1: nothing chosen) and the VBR quality.
struct Mp3Settings {
    int sampleRateIndex = 4; // 22050 Hz
    int channelsIndex = 0;   // mono
    int modeIndex = 0;       // CBR
    int bitrateIndex = 7;    // 64 kbps
    int bitrateMaxIndex = 7;
    int vbrQuality = 0; // 0 best .. 9
    int qualityIndex = 2;

    bool operator==(const Mp3Settings&) const = default;
};

// The rate when the MPEG version allows it (1: MPEG-1, 0: MPEG-2), else 128.
int ValidBitrate(int mpegVersion, int kbps);
// The MPEG version a sample rate is written in: 1 for 32000, 44100 and 48000 Hz, else 0.
int mpegVersionOf(int sampleRate);

EncoderConfig BuildEncoderConfig(const Mp3Settings& settings);

// The record's fields, read back (by the encoder layer) and written (by BuildEncoderConfig).
struct EncoderConfigFields {
    std::uint32_t kind = 256, version = 1, size = EncoderConfigSize;
    std::uint32_t inSampleRate = 0, outSampleRate = 0;
    std::int32_t mode = 0; // 3 mono, 0 stereo, 1 joint stereo
    std::int32_t bitrate = 0, maxBitrate = 0;
    std::int32_t preset = -1;
    std::int32_t mpegVersion = 0;
    std::int32_t psyModel = 0, emphasis = 0, privateBit = 0, crc = 0, copyright = 0;
    std::int32_t original = 0, writeVbrHeader = 0, vbr = 0, vbrQuality = 0;
    std::int32_t abrBitrate = 0; // bit/s
    std::int32_t vbrMethod = 0;  // 0 default, 4 average bitrate
    std::int32_t noReservoir = 0, strictIso = 0;
    std::uint16_t quality = 0; // low byte q, high byte ~q
};
EncoderConfigFields readEncoderConfig(const EncoderConfig& record);
EncoderConfig writeEncoderConfig(const EncoderConfigFields& fields);

} // namespace akc::speech
