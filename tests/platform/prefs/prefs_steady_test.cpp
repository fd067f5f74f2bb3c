// A steady frame's use of the store allocates nothing. This file replaces the global
// operator new of the test_prefs binary to count allocations; the counting is switched on
// only inside the measured loop. (SQLite allocates with malloc, which is not counted:
// what is pinned is the store's own C++ path.)

#include "prefs/prefs.h"
#include "support/allocation_counter.h"

#include "platform/prefs/prefs_test_util.h"

#include <atomic>
#include <cstdlib>
#include <new>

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

        kb::test::gAllocations = 0;
        kb::test::gCountAllocations = true;
        for (int i = 0; i < 200; ++i)
            frame(*store);
        kb::test::gCountAllocations = false;
        EXPECT_EQ(kb::test::gAllocations.load(), 0);
        EXPECT_EQ(store->getInt(kCoins), 201);
        EXPECT_FALSE(store->dirty());
    }
}

} // namespace
} // namespace kb
