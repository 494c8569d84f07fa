#include "vemowin/adjust/solver/LargeArray.h"

#include "platform/LargeAllocation.h"

namespace vemo {
namespace {

// Below this the rounding up to whole huge pages would waste memory.
using Allocator = LargeAllocator<double, 8 * kHugePageBytes>;

}  // namespace

void LargeArray::Allocate(size_t count) {
    Release();
    if (count == 0) return;
    m_data = std::unique_ptr<double[], Free>(Allocator().allocate(count), Free{count});
    m_size = count;
}

void LargeArray::Release() {
    m_data.reset();
    m_size = 0;
}

void LargeArray::Free::operator()(double* p) const {
    Allocator().deallocate(p, count);
}

}  // namespace vemo
