// Memory that runs out at a chosen allocation. While a ThrowingAllocation
// lives, the at-th allocation of the program from the start of its count on
// throws std::bad_alloc (and with on, every one after it too). The count
// starts at once, or, given a start test, at the first allocation once that
// test has said yes: a test that cannot say when a run reaches its step of
// interest counts from there. Given a caller test, only the allocations it
// accepts the caller of are counted (and may throw); the others never throw.
//
// The header replaces the program's operator new and delete: include it in
// one source file of a test program only.
#pragma once

#include <cstdlib>
#include <new>

namespace throwing {

inline long g_allocations = 0;  // counted since the count started
inline long g_throwAt = 0;      // the one that throws first; 0: none
inline bool g_throwOn = false;  // every one after it throws too
inline bool g_counting = false;
inline bool (*g_startsNow)() = nullptr;  // asked before each allocation until the count starts
inline bool (*g_countsCaller)(const void* caller) = nullptr;
inline long g_thrown = 0;  // allocations that threw since the count started

// True when the allocation asked for by the code at caller is to throw.
inline bool Throws(const void* caller) {
    if (g_throwAt <= 0) return false;
    if (!g_counting) {
        if (!g_startsNow || !g_startsNow()) return false;
        g_counting = true;
    }
    if (g_countsCaller && !g_countsCaller(caller)) return false;
    ++g_allocations;
    return g_allocations == g_throwAt || (g_throwOn && g_allocations > g_throwAt);
}

inline void* Allocate(std::size_t size, const void* caller) {
    if (Throws(caller)) {
        ++g_thrown;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

}  // namespace throwing

// Every allocation of the test program goes through here.
__attribute__((noinline)) void* operator new(std::size_t size) {
    return throwing::Allocate(size, __builtin_return_address(0));
}
__attribute__((noinline)) void* operator new[](std::size_t size) {
    return throwing::Allocate(size, __builtin_return_address(0));
}
// The C++ library's own forms that return null call the forms above: here
// they are told who asked.
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return throwing::Allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return throwing::Allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

// While it lives, the at-th allocation from the start of the count throws
// (with on, every one after it too); startsNow, when given, says when the
// count starts, and countsCaller which callers' allocations count (neither
// may allocate).
class ThrowingAllocation {
public:
    ThrowingAllocation(long at, bool on, bool (*startsNow)() = nullptr,
                       bool (*countsCaller)(const void*) = nullptr) {
        throwing::g_allocations = 0;
        throwing::g_thrown = 0;
        throwing::g_throwOn = on;
        throwing::g_startsNow = startsNow;
        throwing::g_countsCaller = countsCaller;
        throwing::g_counting = startsNow == nullptr;
        throwing::g_throwAt = at;
    }
    ~ThrowingAllocation() { throwing::g_throwAt = 0; }
    ThrowingAllocation(const ThrowingAllocation&) = delete;
    ThrowingAllocation& operator=(const ThrowingAllocation&) = delete;

    // Whether the count came to the allocation that throws.
    bool Reached() const {
        return throwing::g_counting && throwing::g_allocations >= throwing::g_throwAt;
    }
};
