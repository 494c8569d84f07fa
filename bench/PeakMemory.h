// The process's peak resident memory, which the benchmarks report.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// Starts a new peak at the memory resident now, so that one process can
// report the peak of each case it runs (Linux: writing 5 to clear_refs resets
// VmHWM).
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last ResetPeakMemory (VmHWM, kilobytes).
inline double PeakMegabytesSinceReset() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return PeakMegabytes();
}
