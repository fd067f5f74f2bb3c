#pragma once
// Counts heap allocations made through the global operator new, for tests that pin "a
// steady frame allocates nothing". Include it in exactly ONE file of a test binary: it
// replaces the global operator new and delete of that binary. Counting is on only inside
// an AllocationWindow. (Libraries that call malloc directly, such as SQLite, are not
// counted: what is pinned is our own C++ path.)

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace kb::test {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

// Counts the allocations made while it lives.
class AllocationWindow {
public:
    AllocationWindow() {
        gAllocations = 0;
        gCountAllocations = true;
    }
    ~AllocationWindow() { gCountAllocations = false; }
    long count() const { return gAllocations.load(); }
};

} // namespace kb::test

void* operator new(std::size_t size) {
    if (kb::test::gCountAllocations.load(std::memory_order_relaxed))
        kb::test::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// The library's temporary buffers (std::stable_sort) ask for these: they must come from the
// same malloc as the frees below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (kb::test::gCountAllocations.load(std::memory_order_relaxed))
        kb::test::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
