/*
 * Splits durations into zero-padded clock fields by division and remainder; Times measures the
 * span and leaves the layout to formatElapsedMs.
 */
#include "core/text/times.h"

#include <cstdio>

namespace akc {

// The sign is dropped, so swapped times give the same span. 90061001 ms, a day and 1:01:01.001,
// gives "01:01:01.001".
std::string formatElapsedMs(long long ms) {
    if (ms < 0)
        ms = -ms;
    ms %= 24LL * 3600 * 1000; // days are dropped
    int h = static_cast<int>(ms / 3600000);
    int m = static_cast<int>(ms / 60000 % 60);
    int s = static_cast<int>(ms / 1000 % 60);
    int z = static_cast<int>(ms % 1000);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, m, s, z);
    return buf;
}

// Negative input counts as 0; 90061 gives "25:01:01".
std::string clockTime(long long seconds) {
    if (seconds < 0)
        seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

std::string Times(TimePoint start, TimePoint finish) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(finish - start).count();
    return formatElapsedMs(ms);
}

} // namespace akc
