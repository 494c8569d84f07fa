#include "vemowin/adjust/solver/LargeArray.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vemo {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;  // bytes
// Below this the faults cost little and the rounding up would waste memory.
constexpr size_t kHugeFrom = 8 * kHugePage;  // bytes

}  // namespace

void LargeArray::Allocate(size_t count) {
    Release();
    if (count == 0) return;
    if (count > static_cast<size_t>(-1) / sizeof(double) - kHugePage) throw std::bad_alloc();
    const size_t bytes = count * sizeof(double);
    void* p = nullptr;
    if (bytes >= kHugeFrom) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        // Only advice: without huge pages the array works the same, slower.
        if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes);
    }
    if (!p) throw std::bad_alloc();
    m_data.reset(static_cast<double*>(p));
    m_size = count;
}

void LargeArray::Release() {
    m_data.reset();
    m_size = 0;
}

void LargeArray::Free::operator()(double* p) const {
    std::free(p);
}

}  // namespace vemo
