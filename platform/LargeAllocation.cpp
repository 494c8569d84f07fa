#include "platform/LargeAllocation.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace vemo {
namespace {

std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace

void* AllocateLarge(std::size_t bytes, std::size_t hugeFrom) {
    if (bytes < hugeFrom) return std::malloc(bytes == 0 ? 1 : bytes);
    if (bytes > SIZE_MAX - 2 * kHugePageBytes) return nullptr;
    const std::size_t size = WholeHugePages(bytes);
    // One huge page more than needed, then cut to start on a page boundary.
    const std::size_t mapped = size + kHugePageBytes;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t start = (first + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (start > first) munmap(map, start - first);
    if (first + mapped > start + size)
        munmap(reinterpret_cast<void*>(start + size), first + mapped - (start + size));
    // Only advice: without huge pages the memory works the same, slower.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void FreeLarge(void* p, std::size_t bytes, std::size_t hugeFrom) {
    if (!p) return;
    if (bytes < hugeFrom)
        std::free(p);
    else
        munmap(p, WholeHugePages(bytes));
}

}  // namespace vemo
