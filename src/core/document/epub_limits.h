#pragma once
#include <cstdint>

namespace akc {

// What a book may make us inflate: one part (a content document, the package, the
// cover) at most kEpubMaxPartBytes, the whole book at most kEpubMaxBookBytes, and a
// part of more than kEpubRatioFloorBytes at most kEpubMaxInflationRatio times its
// compressed size (a ZIP bomb). Checked on what is really inflated, not only on the
// sizes the archive declares.
inline constexpr std::uint64_t kEpubMaxPartBytes = std::uint64_t(32) << 20;
inline constexpr std::uint64_t kEpubMaxBookBytes = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kEpubMaxInflationRatio = 200;
inline constexpr std::uint64_t kEpubRatioFloorBytes = std::uint64_t(1) << 20;

} // namespace akc
