#pragma once
#include <chrono>
#include <string>

namespace akc {

using TimePoint = std::chrono::system_clock::time_point;

// Elapsed time formatted "hh:nn:ss.zzz"; whole days are dropped.
std::string Times(TimePoint start, TimePoint finish);
std::string formatElapsedMs(long long ms);
// A duration told to the user (time written, time left): "hh:mm:ss", hours unbounded.
std::string clockTime(long long seconds);

} // namespace akc
