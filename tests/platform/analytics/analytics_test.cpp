// The analytics queue against a loopback collector: batches in order, retries with their
// waits, a run killed mid-stream, consent, the local log's cap, and odd text kept intact.
// The waits run on a clock the test moves; only the HTTP round trips are real.

#include "support/loopback_server.h"

#include "analytics/analytics.h"
#include "core/log.h"
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace kb;
using namespace kb::test;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Drives the analytics client through whole runs, with a loopback collector where sending matters.
// Logged events wait in memory until a commit moves them to the queue in the database file. A
// frame start or update sends a batch once one is due, and polling the HTTP client brings in the
// answer. Due times and retry waits follow the fixture's clock, which stands still unless a test
// moves it. pump runs frames until a condition holds; frame runs one and waits for its batch.
struct AnalyticsFixture : ::testing::Test {
    LogCapture log;
    // The process id keeps parallel runs apart. Tests in one process share the path, so the
    // constructor empties it and the destructor removes it.
    fs::path dir = fs::temp_directory_path() / ("kerbside-analytics-" + std::to_string(::getpid()));
    double clock = 1000;

    AnalyticsFixture() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AnalyticsFixture() override { fs::remove_all(dir); }

    AnalyticsSettings settings(std::string url) {
        return {.file = dir / "analytics.db",
                .url = std::move(url),
                .uploadAllowed = {},
                .clock = [this] { return clock; }};
    }

    // Runs frames (update, answers, commit) until `done` holds, the clock standing still.
    static bool pump(Analytics& a, HttpClient& http, const std::function<bool()>& done) {
        // Real time bounds the loop, because the test's clock does not move here. After 20 s the
        // result is false and the caller's ASSERT_TRUE fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            a.frameStart();
            http.waitForAnswer(0.01);
            http.poll();
            a.endOfFrame();
        }
        return true;
    }

    // One frame at the clock's time; a batch it sends is answered before it returns.
    static void frame(Analytics& a, HttpClient& http) {
        a.frameStart();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // With nothing due, sending() is false after frameStart and the loop is skipped.
        while (a.sending() && std::chrono::steady_clock::now() < deadline) {
            http.waitForAnswer(0.01);
            http.poll();
        }
        a.endOfFrame();
    }
};

// The events of the collector's requests, in order.
std::vector<json> eventsOf(const std::vector<LoopbackRequest>& requests) {
    std::vector<json> events;
    for (const auto& r : requests) {
        // A body that is not JSON, or has no "events", throws here and fails the test.
        const json batch = json::parse(r.body);
        for (const json& e : batch.at("events"))
            events.push_back(e);
    }
    return events;
}

TEST_F(AnalyticsFixture, SendsBatchesInOrderOneAtATime) {
    LoopbackServer collector;
    std::atomic<int> concurrent{0}, mostConcurrent{0};
    collector.route("/collect", [&](const LoopbackRequest&) {
        mostConcurrent = std::max(mostConcurrent.load(), ++concurrent);
        // Holding each request for 20 ms gives a second one time to overlap, which mostConcurrent
        // would then show as 2.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --concurrent;
        return LoopbackReply{204, ""};
    });
    HttpClient http;
    Analytics a(&http, settings(collector.url("/collect")));
    for (int i = 1; i <= 120; ++i)
        a.design("Event_" + std::to_string(i));
    EXPECT_EQ(collector.requests(), 0) << "logging sends nothing";
    // 120 events make two full batches of 50, sent without moving the clock; the other 20 are too
    // few to go before their time.
    ASSERT_TRUE(pump(a, http, [&] { return a.queued() == 20 && !a.sending(); }));
    // 20 wait: not yet 10 s after the oldest of them.
    clock += 9.9;
    // At 9.9 s the short batch must still wait; the next 0.1 s brings it to the 10 s at which it
    // is due.
    a.update();
    EXPECT_FALSE(a.sending());
    clock += 0.1;
    ASSERT_TRUE(pump(a, http, [&] { return a.queued() == 0 && !a.sending(); }));

    const auto requests = collector.log();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_NE(r.head.find("application/json"), std::string::npos);
        sizes.push_back(json::parse(r.body).at("events").size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50, 50, 20}));
    const auto events = eventsOf(requests);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].at("seq"), i + 1);
        EXPECT_EQ(events[i].at("name"), "Event_" + std::to_string(i + 1));
        EXPECT_EQ(events[i].at("session"), a.sessionId());
    }
    EXPECT_EQ(mostConcurrent, 1);
}

TEST_F(AnalyticsFixture, RetriesAfterTwoFourEightSecondsAndLosesNothing) {
    LoopbackServer collector;
    std::atomic<int> calls{0};
    // Down for three attempts (an error status, a broken answer, an error status), then up.
    collector.route("/collect", [&](const LoopbackRequest&) {
        const int n = ++calls;
        // The second answer has no valid HTTP status line, so a broken reply must lead to a retry
        // just as a 503 does.
        if (n == 2) return LoopbackReply{.raw = "garbage\r\n\r\n"};
        return LoopbackReply{n <= 3 ? 503 : 200, ""};
    });
    HttpClient http;
    Analytics a(&http, settings(collector.url("/collect")));
    for (int i = 1; i <= 60; ++i)
        a.design("E" + std::to_string(i));
    // Committed before the loop, the events are already queued in the first frame, so the first
    // attempt falls at 0.
    a.commit();
    std::vector<double> attempts;
    const double start = clock;
    // 400 steps of 0.5 s cover 200 s of the test's clock, and the bound ends the loop if the queue
    // never empties.
    for (int step = 0; step < 400 && (a.queued() > 0 || a.sending()); ++step) {
        const int before = collector.requests();
        frame(a, http);
        if (collector.requests() > before) attempts.push_back(clock - start);
        clock += 0.5;
    }
    // 50 at once, then the retries of that batch; then the 10 left, which are due by then.
    ASSERT_GE(attempts.size(), 5u) << log.text();
    // Waits of 2, 4 and 8 s put the attempts at 0, 2, 6 and 14. Steps of 0.5 are exact in a
    // double, so plain equality holds.
    EXPECT_EQ(std::vector<double>(attempts.begin(), attempts.begin() + 4),
              (std::vector<double>{0, 2, 6, 14}));
    EXPECT_EQ(a.queued(), 0);
    std::vector<LoopbackRequest> delivered;
    const auto requests = collector.log();
    // Requests 0 to 2 were answered with failures; request 3 is the first one accepted, so
    // delivery is counted from there.
    for (std::size_t i = 3; i < requests.size(); ++i)
        delivered.push_back(requests[i]);
    // The retried batch is the same batch; after it, each event was delivered once, in order.
    EXPECT_EQ(requests[0].body, requests[3].body);
    const auto events = eventsOf(delivered);
    ASSERT_EQ(events.size(), 60u);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].at("seq"), i + 1);
    EXPECT_TRUE(log.contains("retried in 8 s")) << log.text();
}

TEST_F(AnalyticsFixture, TheRetryWaitDoublesUpToFiveMinutes) {
    LoopbackServer collector;
    collector.route("/collect", LoopbackReply{500, ""});
    HttpClient http;
    Analytics a(&http, settings(collector.url("/collect")));
    a.design("Only");
    a.commit();
    // A single event is no full batch, so it becomes due only when it is 10 s old.
    clock += 10;
    std::vector<double> waits;
    double last = clock;
    while (waits.size() < 10) {
        const int before = collector.requests();
        frame(a, http);
        if (collector.requests() > before) {
            // The first request only sets the starting point; each later one adds the time since
            // the attempt before it.
            if (collector.requests() > 1) waits.push_back(clock - last);
            last = clock;
        }
        clock += 1;
    }
    // After 256 the next doubling would be 512, which is cut to 300 and stays there.
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
}

TEST_F(AnalyticsFixture, NothingIsSentWithoutConsentAndEventsStillQueue) {
    LoopbackServer collector;
    collector.route("/collect", LoopbackReply{200, ""});
    HttpClient http;
    bool consent = false;
    AnalyticsSettings s = settings(collector.url("/collect"));
    // The flag is captured by reference, so turning it on later reaches the client already
    // running.
    s.uploadAllowed = [&] { return consent; };
    Analytics a(&http, s);
    for (int i = 0; i < 120; ++i)
        a.design("Waiting");
    a.commit();
    for (int i = 0; i < 30; ++i) {
        // 30 steps of 20 s make 600 s. With 120 events queued, both size and age would allow
        // sending, so only consent holds them back.
        clock += 20;
        a.update();
        http.waitForAnswer(0.01);
        http.poll();
    }
    EXPECT_EQ(collector.requests(), 0);
    EXPECT_EQ(a.queued(), 120);
    consent = true;
    // The clock need not move again: the last 20 events are long past their 10 s.
    ASSERT_TRUE(pump(a, http, [&] { return a.queued() == 0 && !a.sending(); }));
    EXPECT_EQ(eventsOf(collector.log()).size(), 120u);
}

TEST_F(AnalyticsFixture, OddTextIsStoredAndSentAsItIs) {
    LoopbackServer collector;
    collector.route("/collect", LoopbackReply{200, ""});
    HttpClient http;
    // Quotes, a closing bracket with SQL, a backslash, a newline, a tab, a control byte and an
    // accented letter: each would break a statement or JSON text built by plain joining.
    const std::string odd = "car\"3'); DROP TABLE events; --\\\n\t\x01 é";
    {
        // This client has no HTTP client and no commit is called, so its four events must reach
        // the file by the end of the block for the next client to find them.
        Analytics a(nullptr, settings(""));
        a.resource(ResourceFlow::Sink, "VirtualCurrency", 800, odd, "");
        a.progression(ProgressionStatus::Complete, "Game_Complete_Next", "0");
        a.progression(ProgressionStatus::Fail, "Mode1_Failed_Level_4", {}, {}, 57);
        a.ad("FailedShow", "rewarded video", "primary", "<AD_PLACEMENT_OR_UNIT_ID>");
    }
    Analytics a(&http, settings(collector.url("/collect")));
    ASSERT_EQ(a.queued(), 4) << "the table survived its item type";
    EXPECT_EQ(a.eventNames().back(),
              "Ad:FailedShow:rewarded video:primary:<AD_PLACEMENT_OR_UNIT_ID>");
    ASSERT_TRUE(pump(a, http, [&] { return a.queued() == 0 && !a.sending(); }));
    const auto events = eventsOf(collector.log());
    ASSERT_EQ(events.size(), 4u);
    // The session id differs from run to run, so it is taken from the event itself. Objects
    // compare by content; the order of the keys does not matter.
    EXPECT_EQ(events[3],
              json::parse(R"({"kind":"ad","action":"FailedShow","adType":"rewarded video",)"
                          R"("adSdk":"primary","placement":"<AD_PLACEMENT_OR_UNIT_ID>","seq":4,)"
                          R"("session":)" +
                          events[3].at("session").dump() + "}"));
    // The item type is escaped by the JSON library here, so the comparison expects exactly the
    // original text back.
    EXPECT_EQ(events[0],
              json::parse(R"({"kind":"resource","flow":"Sink","currency":"VirtualCurrency",)"
                          R"("amount":800,"itemId":"","seq":1,"session":)" +
                          events[0].at("session").dump() + R"(,"itemType":)" + json(odd).dump() +
                          "}"));
    // The levels are joined with a colon in the name and also sent as a list; without a score the
    // key is left out, not sent as 0.
    EXPECT_EQ(events[1].at("name"), "Game_Complete_Next:0");
    EXPECT_EQ(events[1].at("levels"), json::parse(R"(["Game_Complete_Next","0"])"));
    EXPECT_FALSE(events[1].contains("score"));
    EXPECT_EQ(events[2].at("status"), "Fail");
    EXPECT_EQ(events[2].at("score"), 57);
    // Each run has its own session, and neither is in the events of the other.
    EXPECT_NE(events[0].at("session"), a.sessionId());
    EXPECT_EQ(a.sessionId().size(), 32u);
}

TEST_F(AnalyticsFixture, TheLocalLogKeepsTheNewestTenThousand) {
    Analytics a(nullptr, settings(""));
    for (int i = 1; i <= 10050; ++i)
        a.design("E" + std::to_string(i));
    a.commit();
    EXPECT_EQ(a.queued(), 10000);
    EXPECT_TRUE(log.contains("the 50 oldest were dropped")) << log.text();
    // 10050 less 10000 drops E1 to E50, so the oldest event left, which comes first, is E51.
    EXPECT_EQ(json::parse(a.queuedEvents(1).at(0)).at("name"), "E51");
}

// Another writer holding the file: the frames' commits fail, said once, and the events wait
// in memory until the file is free again; then they are committed whole and in order.
TEST_F(AnalyticsFixture, ACommitThatCannotWriteKeepsTheEventsForTheNextFrame) {
    // The client opens the file before the lock is taken, so it is the commits that fail and not
    // the opening.
    Analytics a(nullptr, settings(""));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "analytics.db").c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until it ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int frame = 1; frame <= 5; ++frame) {
        a.design("Held_" + std::to_string(frame));
        EXPECT_FALSE(a.commit());
    }
    EXPECT_EQ(a.logged(), 5u);
    EXPECT_EQ(a.queued(), 0);
    // Five commits fail but only the first may warn, or a locked file would add a line to the log
    // each frame.
    EXPECT_EQ(log.count(LogLevel::Warning), 1) << log.text();
    // The rollback writes nothing and frees the lock, so the next commit can store all five events
    // at once.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(a.commit());
    EXPECT_TRUE(log.contains("commits again")) << log.text();
    EXPECT_EQ(a.eventNames(),
              (std::vector<std::string>{"Held_1", "Held_2", "Held_3", "Held_4", "Held_5"}));
}

TEST_F(AnalyticsFixture, AQueueThatCannotBeOpenedKeepsTheRunsEventsInMemory) {
    fs::create_directories(dir / "analytics.db"); // a folder where the file should be
    Analytics a(nullptr, settings(""));
    a.design("Kept");
    // The commit succeeds even without a file, and the event counts as queued.
    EXPECT_TRUE(a.commit());
    EXPECT_EQ(a.queued(), 1);
    EXPECT_TRUE(log.contains("kept in memory")) << log.text();
}

// A run killed in the middle of a stream of events: whatever it committed is sent by the
// next run, once each and in order.
TEST_F(AnalyticsFixture, EventsCommittedBeforeASigkillAreSentByTheNextRun) {
    int pipeEnds[2];
    // The pipe must exist before the fork so that both processes hold its ends.
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Opened only in the child, since an SQLite connection must not be carried across a fork.
        // The loop never ends, so the child never returns into the test runner or removes the
        // shared folder.
        Analytics a(nullptr, settings(""));
        for (int i = 1;; ++i) {
            a.design("Stream_" + std::to_string(i));
            // Each number is written only after its commit, so what the parent reads is never more
            // than what is stored.
            if (i % 7 == 0) {
                a.commit();
                ::write(pipeEnds[1], &i, sizeof i); // committed up to i
            }
        }
    }
    ::close(pipeEnds[1]);
    int committed = 0;
    // Commits come every 7 events, so 700 is reached with the hundredth report. If the child dies
    // early, the read returns 0 and the assertion fails.
    while (committed < 700)
        ASSERT_EQ(::read(pipeEnds[0], &committed, sizeof committed), ssize_t(sizeof committed));
    ::kill(child, SIGKILL);
    // Waiting for the child to end makes sure that it no longer holds the file when the next
    // client opens it.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    LoopbackServer collector;
    collector.route("/collect", LoopbackReply{200, ""});
    HttpClient http;
    Analytics next(&http, settings(collector.url("/collect")));
    // The child may have committed more between its last report read here and the kill, so the
    // count is a lower bound.
    ASSERT_GE(next.queued(), committed);
    ASSERT_TRUE(pump(next, http, [&] { return next.queued() == 0 && !next.sending(); }));
    const auto events = eventsOf(collector.log());
    ASSERT_GE(int(events.size()), committed);
    // Numbers running from 1 without a gap show that nothing was lost, repeated or reordered.
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].at("seq"), i + 1);
        EXPECT_EQ(events[i].at("name"), "Stream_" + std::to_string(i + 1));
        EXPECT_EQ(events[i].at("session"), events[0].at("session"));
    }
}

} // namespace
