#pragma once
// Counts heap allocations made through the global operator new, for tests that pin "a
// steady frame allocates nothing". It replaces the global operator new and delete of the
// test binary, so exactly ONE file of a binary includes it plainly; any other file of the
// same binary defines KB_ALLOCATION_COUNTER_SHARED before including it, which gives the
// window and the stacks without a second set of replacements. Counting is on only inside
// an AllocationWindow. (Libraries that call malloc directly, such as SQLite, are not
// counted: what is pinned is our own C++ path.)
//
// The window keeps the call stacks of its first few allocations; allocationStacks()
// names their functions (file and line where the binary has debug information), so a
// failure says where the allocation came from.

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace kb::test {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

inline constexpr int kRecordedStacks = 6;
inline constexpr int kStackDepth = 24;
inline void* gStacks[kRecordedStacks][kStackDepth];
inline int gStackDepths[kRecordedStacks];
inline long gStackCounts[kRecordedStacks]; // allocations seen from each stack
inline int gRecorded = 0;
inline bool gRecordStacks = false;
inline thread_local bool tRecording = false; // backtrace() must not count itself

// Called by the replaced operator new while counting; not inlined, so that the stacks
// start at a known depth. Keeps the first few distinct stacks.
[[gnu::noinline]] inline void noteAllocation() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gRecordStacks || tRecording) return;
    tRecording = true;
    void* frames[kStackDepth];
    const int depth = backtrace(frames, kStackDepth);
    bool known = false;
    for (int s = 0; s < gRecorded && !known; ++s)
        if (gStackDepths[s] == depth && std::equal(frames, frames + depth, gStacks[s])) {
            ++gStackCounts[s];
            known = true;
        }
    if (!known && gRecorded < kRecordedStacks) {
        std::copy(frames, frames + depth, gStacks[gRecorded]);
        gStackDepths[gRecorded] = depth;
        gStackCounts[gRecorded++] = 1;
    }
    tRecording = false;
}

// Counts the allocations made while it lives and keeps the first few stacks.
class AllocationWindow {
public:
    AllocationWindow() {
        void* warm[2];
        backtrace(warm, 2); // its first call loads the unwinder, which allocates
        gRecorded = 0;
        gAllocations = 0;
        gRecordStacks = true;
        gCountAllocations = true;
    }
    ~AllocationWindow() { stop(); }
    void stop() {
        gCountAllocations = false;
        gRecordStacks = false;
    }
    long count() const { return gAllocations.load(); }
};

// The recorded stacks as text, one function a line, innermost first, from the caller of
// operator new up to the test's body.
inline std::string allocationStacks() {
    std::string out;
    for (int s = 0; s < gRecorded; ++s) {
        out += "from here (" + std::to_string(gStackCounts[s]) + " times):\n";
        for (int f = 2; f < gStackDepths[s]; ++f) { // 0 and 1: noteAllocation, operator new
            void* address = gStacks[s][f];
            Dl_info info{};
            std::string line;
            if (dladdr(address, &info) && info.dli_fname) {
                // addr2line gives the function and line of our own code (local symbols too).
                char command[512];
                const auto offset = static_cast<char*>(address) -
                                    static_cast<char*>(info.dli_fbase) - 1; // inside the call
                std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null",
                              info.dli_fname, static_cast<unsigned long>(offset));
                if (FILE* pipe = popen(command, "r")) {
                    char buffer[1024];
                    std::string text;
                    while (std::fgets(buffer, sizeof buffer, pipe))
                        text += buffer;
                    pclose(pipe);
                    for (char& c : text)
                        if (c == '\n') c = ' ';
                    if (!text.empty() && text[0] != '?') line = text;
                }
                if (line.empty() && info.dli_sname) {
                    int status = 0;
                    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                    line = status == 0 && name ? name : info.dli_sname;
                    std::free(name);
                }
            }
            if (line.empty()) {
                char raw[32];
                std::snprintf(raw, sizeof raw, "%p", address);
                line = raw;
            }
            out += "    " + line + "\n";
            if (line.find("TestBody") != std::string::npos) break;
        }
    }
    return out;
}

} // namespace kb::test

#ifndef KB_ALLOCATION_COUNTER_SHARED
void* operator new(std::size_t size) {
    if (kb::test::gCountAllocations.load(std::memory_order_relaxed)) kb::test::noteAllocation();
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
#endif
