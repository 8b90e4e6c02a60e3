#pragma once
// The sample rates and bit rates the MP3 settings offer, in list order.
namespace akc::gui {

inline constexpr int SampleRatesHz[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
inline constexpr int BitratesKbps[] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                       96, 112, 128, 144, 160, 192, 224, 256, 320};

} // namespace akc::gui
