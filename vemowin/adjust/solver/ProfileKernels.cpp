// The double tiles of the profile kernels in two builds chosen when the
// library loads: AVX where the processor has it, SSE2 otherwise. The lanes
// fix the order of every sum, and neither build contracts to fused
// multiply-adds (-ffp-contract=off, see ProfileKernels.h), so both give the
// same bits.
#include "vemowin/adjust/solver/ProfileKernels.h"
#include "vemowin/adjust/solver/ProfileFactorTiles.h"
#include "vemowin/adjust/solver/ProfileSymmetricTiles.h"

namespace vemo::profile {

__attribute__((target_clones("avx", "default"))) double Dot(const double* x, const double* y,
                                                            std::ptrdiff_t count) {
    return DotTile(x, y, count);
}

__attribute__((target_clones("avx", "default"))) void SymmetricProduct(const double* const* row,
                                                                       const double* x,
                                                                       std::ptrdiff_t m,
                                                                       double* y) {
    SymmetricProductTile(row, x, m, y);
}

__attribute__((target_clones("avx", "default"))) void FactorRow(const std::vector<int>& diag,
                                                                double* a, double* g,
                                                                const double* d, int r, int c) {
    FactorRowTile(diag, a, g, d, r, c);
}

__attribute__((target_clones("avx", "default"))) int FactorRowPair(const std::vector<int>& diag,
                                                                   double* a, double* g, double* g1,
                                                                   int r) {
    return FactorRowPairTile(diag, a, g, g1, r);
}

}  // namespace vemo::profile
