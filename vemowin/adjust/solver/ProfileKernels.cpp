// The double tiles of the profile kernels in two builds chosen when the
// library loads: AVX where the processor has it, SSE2 otherwise. The lanes
// fix the order of every sum, and neither build contracts to fused
// multiply-adds, so both give the same bits.
#include "vemowin/adjust/solver/ProfileKernels.h"

namespace vemo::profile {

__attribute__((target_clones("avx", "default"))) double Dot(const double* x, const double* y,
                                                            std::ptrdiff_t count) {
    return DotTile(x, y, count);
}

__attribute__((target_clones("avx", "default"))) void DotRows(const double* x,
                                                              const double* const (&row)[kRows],
                                                              std::ptrdiff_t count,
                                                              double (&sum)[kRows]) {
    DotRowsTile(x, row, count, sum);
}

__attribute__((target_clones("avx", "default"))) void SymmetricRows(
    const double* const (&row)[kRows], const double* x, const double (&scale)[kRows],
    std::ptrdiff_t count, double* y, double (&sum)[kRows]) {
    SymmetricRowsTile(row, x, scale, count, y, sum);
}

}  // namespace vemo::profile
