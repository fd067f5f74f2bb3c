// The analytics client's costs beside bare baselines doing the same work by hand:
// logging an event (memory only) beside appending the same strings to a vector; committing
// 100 events beside bare SQLite inserting 100 rows in one transaction on a file configured
// the same way; forming a 50-event batch beside concatenating 50 stored texts; and
// parsing and applying a 4 KiB remote answer beside parsing the same text with the JSON
// library alone.

#include "analytics/analytics.h"
#include "net/http_client.h"
#include "remote/remote_config.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A temporary folder of one benchmark's own, deleted with its contents when the object goes out of
// scope. Declare it before whatever opens a file in it: locals are destroyed in reverse order, so
// the file's user goes first and the folder last.
class BenchDir {
public:
    BenchDir() {
        // mkdtemp needs the six trailing X's and writes the chosen name over them in place, hence
        // a writable string. If it fails, path_ stays empty and ok() returns false.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kb-analytics-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Check ok() first: with an empty path_ this gives a bare relative name, which would land in
    // the working directory.
    std::filesystem::path file(const char* name) const { return path_ / name; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// [SECTION] Logging an event

void BM_AnalyticsLogEvent(benchmark::State& state) {
    kb::Analytics a(nullptr, {});
    int n = 0;
    for (auto _ : state) {
        a.progression(kb::ProgressionStatus::Complete, "Mode1_Complete_Level_12", {}, {}, 97);
        if (++n == 1000) { // keep the logged list at a frame's size, outside the timing
            state.PauseTiming();
            a.commit();
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AnalyticsLogEvent);

void BM_BareLogEvent(benchmark::State& state) {
    struct Row {
        int kind, score;
        std::string name, b, c;
    };
    std::vector<Row> rows;
    // Room for all 1000 rows up front, and clear() keeps the capacity, so no push_back pays for a
    // reallocation.
    rows.reserve(1000);
    for (auto _ : state) {
        // At 23 characters the name outgrows the in-place buffer of the common string
        // implementations, so each row also pays for a heap allocation.
        rows.push_back({1, 97, "Mode1_Complete_Level_12", {}, {}});
        if (rows.size() == 1000) {
            state.PauseTiming();
            rows.clear();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(rows.data());
}
BENCHMARK(BM_BareLogEvent);

// [SECTION] Committing 100 events

void BM_AnalyticsCommit100(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    kb::AnalyticsSettings settings;
    settings.file = dir.file("analytics.db");
    settings.localCap = 1 << 30; // the benchmark's rows pile up; no trimming is timed
    kb::Analytics a(nullptr, settings);
    for (auto _ : state) {
        // Logging the 100 events is left out of the timing, so the figure is that of commit()
        // alone.
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            a.design("Game_Complete_Restart");
        state.ResumeTiming();
        a.commit();
    }
}
BENCHMARK(BM_AnalyticsCommit100)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteInsert100(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    sqlite3* db = nullptr;
    sqlite3_open(dir.file("bare.db").c_str(), &db);
    // The journal mode cannot change inside a transaction, so it is set first. With WAL and NORMAL
    // a commit appends to the log without syncing it each time, so the loop measures inserting
    // more than disk flushes.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, at REAL NOT NULL,"
                 "name TEXT NOT NULL, body TEXT NOT NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events(at, name, body) VALUES(?1, ?2, ?3)", -1, &insert,
                       nullptr);
    // Bound below with SQLITE_STATIC, which makes SQLite keep the pointer and not copy the text,
    // so it must outlive the statement's use and stay unchanged.
    const std::string body = R"({"session":"0123456789abcdef0123456789abcdef","seq":1,)"
                             R"("kind":"design","name":"Game_Complete_Restart"})";
    for (auto _ : state) {
        // One explicit transaction for the 100 rows; without it each insert would commit by
        // itself. IMMEDIATE takes the write lock here and not at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < 100; ++i) {
            sqlite3_bind_double(insert, 1, 1.0);
            sqlite3_bind_text(insert, 2, "Game_Complete_Restart", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, body.data(), int(body.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement must be reset before it accepts new bindings.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes before the connection, as sqlite3_close refuses to close while one is
    // outstanding. Both go before dir deletes the file.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteInsert100)->Unit(benchmark::kMicrosecond);

// [SECTION] Building a 50-event batch

void BM_AnalyticsBatchBody50(benchmark::State& state) {
    BenchDir dir;
    if (!dir.ok()) return state.SkipWithError("no temporary folder");
    kb::AnalyticsSettings settings;
    settings.file = dir.file("analytics.db");
    kb::Analytics a(nullptr, settings);
    for (int i = 0; i < 50; ++i)
        a.progression(kb::ProgressionStatus::Start, "Mode1_Start_Level_" + std::to_string(i));
    // Logged and committed once, ahead of the loop, so that only batchBody() is timed.
    a.commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.batchBody());
}
BENCHMARK(BM_AnalyticsBatchBody50)->Unit(benchmark::kMicrosecond);

void BM_BareBatchBody50(benchmark::State& state) {
    std::vector<std::string> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back(R"({"session":"0123456789abcdef0123456789abcdef","seq":)" +
                       std::to_string(i + 1) +
                       R"(,"kind":"progression","status":"Start","name":"Mode1_Start_Level_)" +
                       std::to_string(i) + R"(","levels":["Mode1_Start_Level_)" +
                       std::to_string(i) + R"("]})");
    for (auto _ : state) {
        // A fresh string without a reserve, so its growth is part of the measured cost.
        std::string body = "{\"events\":[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A comma before every row but the first: 50 rows take 49.
            if (i) body += ',';
            body += rows[i];
        }
        body += "]}";
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BareBatchBody50)->Unit(benchmark::kMicrosecond);

// [SECTION] Parsing and applying a 4 KiB answer

std::string answer4k() {
    std::string s = R"({"mainMenuAds":2,"pauseMenuAds":3,"bannerAds":true,"isRandomAds":false,)"
                    R"("randomAdsTime":40,"AdsSequence":"0,1,2,3,1,2,0,3")";
    // The size is tested before each append, so the text ends just past 4000. The six real
    // settings take 121 bytes, ten fields of 52 bytes make 641, and 64 more of 53 bytes make 4033;
    // the closing brace brings it to 4034.
    for (int i = 0; s.size() < 4000; ++i)
        s += ",\"extra" + std::to_string(i) + "\":\"" + std::string(40, 'v') + "\"";
    return s + "}";
}

void BM_RemoteTakeAnswer4k(benchmark::State& state) {
    kb::HttpClient http;
    kb::RemoteConfig remote(http, {});
    const std::string body = answer4k();
    std::string why;
    for (auto _ : state) {
        remote.takeAnswer(body, why);
        // The reads are timed along with the parse. The text's values add up to 2 + 3 + 40 + 1 + 0
        // = 46, the second arguments to 43.
        int sum = remote.getInt("mainMenuAds", 1) + remote.getInt("pauseMenuAds", 1) +
                  remote.getInt("randomAdsTime", 40) + remote.getBool("bannerAds", true) +
                  remote.getBool("isRandomAds", false);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(remote.getString("AdsSequence", ""));
    }
}
BENCHMARK(BM_RemoteTakeAnswer4k)->Unit(benchmark::kMicrosecond);

void BM_BareJsonParse4k(benchmark::State& state) {
    const std::string body = answer4k();
    for (auto _ : state) {
        // The parsed document dies at the end of each iteration, so freeing it is timed too.
        const auto j = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(j.at("mainMenuAds").get<int>());
    }
}
BENCHMARK(BM_BareJsonParse4k)->Unit(benchmark::kMicrosecond);

} // namespace
