#include "vemowin/adjust/solver/LargeArray.h"

#include <cstdlib>
#include <new>

#include "platform/LargeAllocation.h"

namespace vemo {
namespace {

// Below this the rounding up to whole huge pages would waste memory.
constexpr size_t kHugeFrom = 8 * kHugePageBytes;  // bytes

}  // namespace

void LargeArray::Allocate(size_t count) {
    Release();
    if (count == 0) return;
    if (count > static_cast<size_t>(-1) / sizeof(double) - kHugePageBytes) throw std::bad_alloc();
    void* p = AllocateLarge(count * sizeof(double), kHugeFrom);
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
