// The process's peak resident memory, which the benchmarks report.
#pragma once

#include <sys/resource.h>

inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}
