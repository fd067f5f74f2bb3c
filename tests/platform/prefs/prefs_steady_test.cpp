// A steady frame's use of the store allocates nothing. This file replaces the global
// operator new of the test_prefs binary to count allocations; the counting is switched on
// only inside the measured loop. (SQLite allocates with malloc, which is not counted:
// what is pinned is the store's own C++ path.)

#include "prefs/prefs.h"

#include "platform/prefs/prefs_test_util.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
} // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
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

namespace kb {
namespace {

// Longer than any small-string buffer, so a lookup that built a std::string would show.
constexpr std::string_view kCoins = "Progress.ParallelParking.Lesson3.Coins";
constexpr std::string_view kVolume = "Settings.Audio.EngineSoundVolume";
constexpr std::string_view kName = "Profile.PlayerDisplayName.Current";
constexpr std::string_view kMissing = "Progress.SomethingNeverWritten.Flag";

void frame(PrefStore& store) {
    const int coins = store.getInt(kCoins);
    const float volume = store.getFloat(kVolume);
    if (store.hasKey(kName) && store.typeOf(kMissing) == PrefType::None) {
        store.setInt(kCoins, coins + 1);
        store.setFloat(kVolume, volume + 0.25f);
        store.setInt(kCoins, coins + 1); // the same value again
    }
    store.getInt(kMissing);
    store.commit();
    store.commit(); // nothing queued
}

TEST(PrefStoreSteadyFrame, AllocatesNothing) {
    test::TempDir dir;
    for (const bool onFile : {false, true}) {
        SCOPED_TRACE(onFile ? "file store" : "memory store");
        auto store = onFile ? PrefStore::open(dir / "prefs.db") : PrefStore::inMemory();
        store->setInt(kCoins, 0);
        store->setFloat(kVolume, 0);
        store->setString(kName, "Sam");
        store->commit();
        frame(*store); // warm up: SQLite's statement caches, the commit scratch

        gAllocations = 0;
        gCounting = true;
        for (int i = 0; i < 200; ++i)
            frame(*store);
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0);
        EXPECT_EQ(store->getInt(kCoins), 201);
        EXPECT_FALSE(store->dirty());
    }
}

} // namespace
} // namespace kb
