// Memory for buffers that are filled in full right after they are taken: a
// file read whole, a matrix written before it is read. A fresh 4 KiB page
// costs a fault on its first touch, and on a virtual machine writing into it
// stays slow for a while after: reading a 1.7 MB report into fresh 4 KiB pages
// took 8 ms on the benchmark machine, into one huge page under 1 ms. From a
// size on, such buffers are therefore laid in 2 MiB pages.
#pragma once

#include <cstddef>
#include <new>
#include <string>

namespace vemo {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// bytes of memory of undefined content; nullptr when memory is short. From
// hugeFrom bytes on (below, rounding would waste much of what it saves) the
// memory is mapped on its own in whole huge pages, and it goes back to the
// system when freed: kept in the heap, blocks aligned to 2 MiB left gaps that
// grew the heap run after run.
void* AllocateLarge(std::size_t bytes, std::size_t hugeFrom);
// Gives back what AllocateLarge gave for the same bytes and hugeFrom.
void FreeLarge(void* p, std::size_t bytes, std::size_t hugeFrom);

// A standard allocator that lays blocks of hugeFrom bytes and more in huge
// pages (by default a mebibyte).
template <class T, std::size_t HugeFrom = std::size_t{1} << 20>
struct LargeAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = LargeAllocator<U, HugeFrom>;
    };

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U, HugeFrom>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T) - kHugePageBytes) throw std::bad_alloc();
        void* p = AllocateLarge(n * sizeof(T), HugeFrom);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T), HugeFrom); }

    template <class U>
    bool operator==(const LargeAllocator<U, HugeFrom>&) const noexcept {
        return true;
    }
};

// The text of a whole file, held in huge pages when it is large.
using FileString = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

}  // namespace vemo
