#pragma once
// The benchmarks' common main: glibc hands freed memory back to the system and maps big
// blocks afresh depending on what ran before, and page faults are dear on a virtual
// machine, so one case's heap state would be charged to the next. Freed memory stays in
// the process (as in a program that has been running a while) and every case runs warm.
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace akc::bench {

inline int runWarmHeap(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts on 64-bit
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace akc::bench
