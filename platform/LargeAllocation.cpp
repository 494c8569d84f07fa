#include "platform/LargeAllocation.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vemo {

void* AllocateLarge(std::size_t bytes, std::size_t hugeFrom) {
    if (bytes < hugeFrom || bytes > static_cast<std::size_t>(-1) - kHugePageBytes)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* p = std::aligned_alloc(kHugePageBytes, rounded);
    // Only advice: without huge pages the memory works the same, slower.
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

}  // namespace vemo
