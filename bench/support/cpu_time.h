#pragma once
// CPU seconds (user and system) of this process (RUSAGE_SELF, all its threads) or of its
// waited-for children (RUSAGE_CHILDREN): a helper process or a program run beside ours.
#include <sys/resource.h>

namespace akc::bench {

inline double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace akc::bench
