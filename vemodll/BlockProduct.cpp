// The double register tile of the block products, in two builds chosen when
// the library loads: AVX (four doubles per instruction) where the processor
// has it, SSE2 otherwise. Neither contracts to fused multiply-adds, and each
// element is summed in the same order, so both give the same bits.
#include "vemodll/BlockProduct.h"

namespace vemo::blocked::detail {

__attribute__((target_clones("avx", "default"))) void MultiplyTile(
    size_t depth, const double* __restrict a, const double* __restrict b,
    double (&acc)[kTileRows][kTileCols]) {
    MultiplyTile<double>(depth, a, b, acc);
}

}  // namespace vemo::blocked::detail
