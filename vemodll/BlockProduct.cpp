// The double register tile of the block products, in two builds chosen when
// the library loads: AVX (four doubles per instruction) where the processor
// has it, SSE2 otherwise. Neither contracts to fused multiply-adds, and each
// element is summed in the same order, so both give the same bits.
#include "vemodll/BlockProduct.h"

namespace vemo::blocked::detail {

__attribute__((target_clones("avx", "default"))) void MultiplyTile(
    size_t depth, const double* __restrict a, const double* __restrict b,
    double (&acc)[kTileRows][kTileCols]) {
    double c[kTileRows][kTileCols] = {};
    for (size_t k = 0; k < depth; ++k) {
        const double* ak = a + k * kTileRows;
        const double* bk = b + k * kTileCols;
        for (int i = 0; i < kTileRows; ++i)
            for (int j = 0; j < kTileCols; ++j) c[i][j] += ak[i] * bk[j];
    }
    for (int i = 0; i < kTileRows; ++i)
        for (int j = 0; j < kTileCols; ++j) acc[i][j] = c[i][j];
}

}  // namespace vemo::blocked::detail
