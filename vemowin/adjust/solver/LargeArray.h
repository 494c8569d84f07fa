// An array of doubles that is written in full before it is read, so it is
// not cleared when allocated. Large ones ask the kernel for huge pages: the
// first touch of a fresh page costs one fault, and a 100 MB array in 4 KiB
// pages costs tens of thousands of them, far more than the arithmetic that
// fills it; in 2 MiB pages it costs fifty.
#pragma once

#include <cstddef>
#include <memory>

namespace vemo {

class LargeArray {
public:
    // count elements of undefined value; throws std::bad_alloc when memory is
    // short, leaving the array empty.
    void Allocate(size_t count);
    void Release();
    double* Data() { return m_data.get(); }
    const double* Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }
    double operator[](size_t i) const { return m_data[i]; }

private:
    struct Free {
        size_t count;  // as allocated; unused while the pointer is null
        void operator()(double* p) const;
    };
    std::unique_ptr<double[], Free> m_data;
    size_t m_size = 0;
};

}  // namespace vemo
