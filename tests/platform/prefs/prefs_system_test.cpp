// The frame loop's commit and the game's way to reach the run's store.

#include "prefs/prefs_system.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"

namespace kb {
namespace {

// What the file holds for `key`, read by a connection of its own.
std::string storedText(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    // Stays "<absent>" both when the file cannot be opened and when no row has the key.
    std::string text = "<absent>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The column's text belongs to the statement, so it is copied into `text` before this call
        // frees it.
        sqlite3_finalize(s);
    }
    // Outside the `if` because SQLite can hand back a handle even when opening fails.
    sqlite3_close(db);
    return text;
}

TEST(PrefsCommitSystem, CommitsTheFramesWritesAtTheEndOfTheFrame) {
    test::TempDir dir;
    const auto file = dir / "prefs.db";
    auto store = PrefStore::open(file);
    Engine engine;
    PrefsCommitSystem system(*store);
    engine.addSystem(system);
    // Makes `prefs()` below resolve to this store; otherwise the write would go to the fallback
    // and never reach the file.
    engine.setService<PrefStore>(store.get());
    engine.loadEmptyScene("Test");

    prefs().setInt("Coins", 12);
    EXPECT_EQ(storedText(file, "Coins"), "<absent>");
    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(storedText(file, "Coins"), "12");

    engine.runFrame(1.0f / 60); // nothing to write
    EXPECT_EQ(storedText(file, "Coins"), "12");
    // `system` is declared after `engine` and so destroyed first; it is taken out while both still
    // exist.
    engine.removeSystem(system);
}

TEST(PrefsAccess, FallsBackToAStoreInMemoryWithoutAnEngine) {
    auto registered = PrefStore::inMemory();
    {
        Engine engine;
        engine.setService<PrefStore>(registered.get());
        EXPECT_EQ(&prefs(), registered.get());
    }
    {
        Engine engine; // an engine without a store
        LogCapture log;
        PrefStore& fallback = prefs();
        EXPECT_NE(&fallback, registered.get());
        EXPECT_TRUE(fallback.file().empty());
        fallback.setInt("Coins", 4);
        EXPECT_EQ(prefs().getInt("Coins"), 4) << "the same store on every call";
        // At most one, not exactly one: the fallback outlives the engine, so an earlier call in
        // this process may have used up the warning.
        EXPECT_LE(log.count(LogLevel::Warning), 1) << "said once, not on every call";
    }
    EXPECT_EQ(Engine::current(), nullptr);
    // The 4 written under the second engine is still there, so having no engine leads to the same
    // fallback.
    EXPECT_EQ(prefs().getInt("Coins"), 4);
}

} // namespace
} // namespace kb
