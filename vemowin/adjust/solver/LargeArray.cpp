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
    const size_t bytes = count * sizeof(double);
    void* p = AllocateLarge(bytes, kHugeFrom);
    if (!p) throw std::bad_alloc();
    m_data = std::unique_ptr<double[], Free>(static_cast<double*>(p), Free{bytes});
    m_size = count;
}

void LargeArray::Release() {
    m_data.reset();
    m_size = 0;
}

void LargeArray::Free::operator()(double* p) const {
    FreeLarge(p, bytes, kHugeFrom);
}

}  // namespace vemo
