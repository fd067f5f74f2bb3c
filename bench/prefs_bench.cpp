// The preference store's per-frame costs: a write into the in-memory copy, and the
// end-of-frame commit of 100 changed keys, beside bare SQLite doing the same transaction
// on an identically configured file (same pragmas, same table, same upsert statement).

#include "prefs/pref_database.h"
#include "prefs/prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFrameWrites = 100;

// Owns a temporary folder for one benchmark run. Declare it before the store that uses it: locals
// are destroyed in reverse order, so the database goes before its folder is deleted.
class BenchDir {
public:
    BenchDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern holds the real folder
        // name afterwards. On failure path_ stays empty, which is what ok() tests.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kb-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file() const { return path_ / "prefs.db"; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

std::vector<std::string> frameKeys() {
    std::vector<std::string> keys;
    for (int k = 0; k < kFrameWrites; ++k)
        keys.push_back("Progress.Lesson" + std::to_string(k) + ".BestScore");
    return keys;
}

void BM_PrefsSetInt(benchmark::State& state) {
    auto store = kb::PrefStore::inMemory();
    const std::string key = "Progress.Lesson3.BestScore";
    // The key exists before timing starts, and every timed write then carries a new value.
    store->setInt(key, 0);
    int value = 0;
    for (auto _ : state)
        store->setInt(key, ++value);
    benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsCommit100(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    auto store = kb::PrefStore::open(dir.file());
    const std::vector<std::string> keys = frameKeys();
    for (const std::string& key : keys)
        store->setInt(key, 0);
    // Committing the zeros first puts all the rows in the table, so the timed commits update
    // existing rows rather than insert them.
    store->commit();
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : keys)
            store->setInt(key, value);
        if (!store->commit()) return state.SkipWithError("commit failed");
    }
    // Items are keys, not commits: 50 iterations count as 5,000 items.
    state.SetItemsProcessed(state.iterations() * kFrameWrites);
}
BENCHMARK(BM_PrefsCommit100);

void BM_SqliteCommit100(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.file().c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (sqlite3_exec(db, kb::prefs_detail::kConfigureSql, nullptr, nullptr, nullptr) ||
        sqlite3_exec(db, kb::prefs_detail::kCreateTableSql, nullptr, nullptr, nullptr)) {
        sqlite3_close(db);
        return state.SkipWithError("cannot set up the database");
    }
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    // The three statements are compiled once, outside the timing; the persistent flag tells SQLite
    // they will be kept and reused.
    sqlite3_prepare_v3(db, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin, nullptr);
    sqlite3_prepare_v3(db, kb::prefs_detail::kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert,
                       nullptr);
    sqlite3_prepare_v3(db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit, nullptr);
    const std::vector<std::string> keys = frameKeys();
    auto frame = [&](int value) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (const std::string& key : keys) {
            // SQLITE_STATIC makes SQLite use the key's bytes without copying them, so keys must
            // outlive each step.
            sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, int(kb::PrefType::Int));
            sqlite3_bind_int(upsert, 3, value);
            sqlite3_step(upsert);
            // A statement must be reset before it can be bound again for the next key.
            sqlite3_reset(upsert);
        }
        const int rc = sqlite3_step(commit);
        sqlite3_reset(commit);
        return rc == SQLITE_DONE;
    };
    frame(0);
    int value = 0;
    for (auto _ : state) {
        if (!frame(++value)) {
            // Leaving by break rather than return lets a failed run still reach the clean-up
            // below.
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrameWrites);
    // Statements are finalized first because sqlite3_close refuses a connection that still has
    // any.
    sqlite3_finalize(begin);
    sqlite3_finalize(upsert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteCommit100);

} // namespace
