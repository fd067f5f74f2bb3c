#pragma once
// The analytics client: design, progression and resource events kept in a durable queue
// (SQLite, `analytics.db` in the data folder) and uploaded to a collector in batches.
//
// Logging an event only forms it in memory; the frame's end commits what was logged in
// one transaction (with the preference store, as a system's endOfFrame), so a killed
// process keeps every committed event and the next run sends them.
//
// Uploading, with a collector address set and uploads allowed (the player's consent):
// batches of at most batchSize events, oldest first, one JSON POST each
// ({"events":[...]}), one request in flight. A batch goes when batchSize events wait or
// maxWaitSeconds after the oldest waiting event was logged (at once for events of an
// earlier run). A 2xx answer deletes the batch; any other outcome retries the same batch
// after firstRetrySeconds, doubling up to maxRetrySeconds. Nothing is sent while uploads
// are not allowed; events still queue. The queue holds at most localCap events (without
// a collector it is a local log): the oldest go first, with a log line.
//
// Each event carries the run's session id (random, from std::random_device, never the
// game's seeded generator) and a sequence number from 1, so a collector can drop a batch
// it saw twice. Events carry nothing of the player or the device: no name, no id, no path.
// Every value reaches SQLite as a bound parameter.
//
// Main thread only.

#include "core/engine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class HttpClient;

enum class ProgressionStatus : std::uint8_t { Start, Complete, Fail };
enum class ResourceFlow : std::uint8_t { Source, Sink };

struct AnalyticsSettings {
    std::filesystem::path file;          // the queue's file; empty: a queue in memory
    std::string url;                     // the collector; empty: a local log only
    std::function<bool()> uploadAllowed; // false: nothing is sent; unset: allowed
    std::function<double()> clock;       // seconds, for the waits; unset: a steady clock
    int batchSize = 50;
    double maxWaitSeconds = 10;
    double firstRetrySeconds = 2;
    double maxRetrySeconds = 300;
    int localCap = 10000;
    double timeoutSeconds = 10;
};

class Analytics : public EngineSystem {
public:
    // `http` may be null when there is no collector.
    Analytics(HttpClient* http, AnalyticsSettings settings);
    ~Analytics() override; // commits what was logged; a batch in flight stays queued
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // [SECTION] Events (memory only; committed at the frame's end)
    void design(std::string_view name);
    // Levels two and three may be empty; a name holds the non-empty levels.
    void progression(ProgressionStatus status, std::string_view level1,
                     std::string_view level2 = {}, std::string_view level3 = {},
                     std::optional<int> score = std::nullopt);
    void resource(ResourceFlow flow, std::string_view currency, float amount,
                  std::string_view itemType, std::string_view itemId);
    // An ad event: action (Show, FailedShow, ...), ad type, ad-SDK name and placement text.
    void ad(std::string_view action, std::string_view adType, std::string_view adSdk,
            std::string_view placement);

    // [SECTION] Queue and upload
    // Writes the logged events in one transaction; false (they stay logged) on a failure.
    bool commit();
    // Sends the next batch when one is due; takes in nothing itself (answers come
    // through the HTTP client's poll).
    void update();
    void frameStart() override { update(); }
    void endOfFrame() override { commit(); }

    // [SECTION] Inspection (tests, scripts, tools)
    const std::string& sessionId() const { return session_; }
    std::size_t logged() const { return logged_.size(); } // not yet committed
    std::int64_t queued() const { return queued_; }       // committed, not yet delivered
    bool sending() const { return inFlight_; }
    // The committed events as JSON objects, oldest first; at most `limit`.
    std::vector<std::string> queuedEvents(int limit) const;
    // The names of every queued and logged event, oldest first: a design event's name, a
    // progression's levels joined by ':', a resource's "Flow:currency:itemType", an ad
    // event's "Ad:action:type:sdk", with ":placement" when it has one.
    std::vector<std::string> eventNames() const;
    // Forms the upload body of the oldest batch (without sending it); the benchmark's.
    std::string batchBody() const;

private:
    struct Event {
        std::uint8_t kind = 0; // 0 design, 1 progression, 2 resource, 3 ad
        std::uint8_t code = 0; // status or flow
        bool hasScore = false;
        int score = 0;
        float amount = 0;
        std::int64_t seq = 0;
        double at = 0;
        std::string a, b, c, d; // name or levels; currency, item type, item id; ad fields
    };
    struct Db;

    Event& next(std::uint8_t kind);
    static void nameOf(const Event& e, std::string& out);
    void appendJson(const Event& e, std::string& out) const;
    double now() const;
    bool uploadAllowed() const;
    std::string formBatch(std::int64_t& firstId, std::int64_t& lastId) const;
    void send();
    void answered(bool delivered, std::int64_t firstId, std::int64_t lastId,
                  const std::string& why);
    bool commitFailed(); // always false
    void dropOverCap();
    void refreshOldest();

    AnalyticsSettings settings_;
    HttpClient* http_;
    std::unique_ptr<Db> db_;
    std::string session_;
    std::int64_t seq_ = 0;
    std::vector<Event> logged_;
    std::string scratch_;
    std::string name_;
    std::int64_t queued_ = 0;
    std::int64_t lastIdBeforeRun_ = 0;
    double oldestAt_ = 0; // when the oldest queued event was logged
    bool inFlight_ = false;
    double retryDelay_ = 0;
    double nextAttemptAt_ = 0;
    bool commitFailing_ = false;
    std::uint64_t request_ = 0; // the batch in flight, cancelled with this client
};

} // namespace kb
