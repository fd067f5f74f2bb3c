// The analytics client: events formed in memory, the SQLite queue, and the batch upload.
//
// [SECTION] The queue's file
// [SECTION] Forming events
// [SECTION] Committing
// [SECTION] Uploading
// [SECTION] Inspection

#include "analytics/analytics.h"

#include "core/log.h"
#include "core/strings.h"
#include "net/http_client.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace kb {

// [SECTION] The queue's file

namespace {

// Owns one prepared statement and finalizes it when it goes out of scope. Copying is deleted
// because two owners would finalize the same handle twice; a null handle is a no-op for
// sqlite3_finalize.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

// AUTOINCREMENT keeps ids rising and unused ones from coming back, which the rest relies on: id
// order is commit order, a delivered batch is deleted as an id range, and lastIdBeforeRun_ splits
// earlier runs from this one. In WAL mode with NORMAL, a power cut can lose the latest commits but
// does not corrupt the file.
const char* const kSchema = "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS events("
                            "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                            "at REAL NOT NULL,"
                            "name TEXT NOT NULL,"
                            "body TEXT NOT NULL);";

} // namespace

struct Analytics::Db {
    sqlite3* db = nullptr;
    Statement insert, batch, remove, oldest, dropOldest, names;

    // The member destructors run only after this body, too late for sqlite3_close, which refuses
    // to close a connection that still has statements. Nulling each handle turns their later
    // finalize into a no-op.
    ~Db() {
        // Every statement goes before the connection closes.
        for (Statement* s : {&insert, &batch, &remove, &oldest, &dropOldest, &names}) {
            sqlite3_finalize(s->handle);
            s->handle = nullptr;
        }
        sqlite3_close(db);
    }

    std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The persistent flag tells SQLite that the statement will be kept and reused for long. The -1
    // makes it read the SQL up to its terminating null.
    bool prepare(Statement& s, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.handle, nullptr) ==
               SQLITE_OK;
    }

    // Returns the first column of the first row. A failure also gives 0, so callers cannot tell it
    // from a real 0.
    std::int64_t single(const char* sql) {
        Statement s;
        if (!prepare(s, sql) || sqlite3_step(s.handle) != SQLITE_ROW) return 0;
        return sqlite3_column_int64(s.handle, 0);
    }

    // Opens and sets up the file; false with the reason when it cannot be used.
    bool open(const std::string& name, std::string& why) {
        // NOMUTEX leaves out the connection's own locking, so two threads must not use this
        // connection at the same time.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        // The chain stops at the first failing step, so the error read below belongs to that step.
        // The schema has to run before the statements are prepared, since preparing them needs the
        // events table.
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK || !exec(kSchema) ||
            !prepare(insert, "INSERT INTO events(at, name, body) VALUES(?1, ?2, ?3)") ||
            !prepare(names, "SELECT name FROM events ORDER BY id") ||
            !prepare(batch, "SELECT id, body FROM events ORDER BY id LIMIT ?1") ||
            !prepare(remove, "DELETE FROM events WHERE id BETWEEN ?1 AND ?2") ||
            !prepare(oldest, "SELECT id, at FROM events ORDER BY id LIMIT 1") ||
            !prepare(
                dropOldest,
                "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)")) {
            why = error();
            return false;
        }
        return true;
    }
};

namespace {

// Makes 32 hex digits: four random 32-bit words, eight digits each, highest four bits first. As
// only hex digits occur, appendJson can write the id without escaping it.
std::string randomSession() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t word = device();
        for (int shift = 28; shift >= 0; shift -= 4)
            id += kHex[(word >> shift) & 0xF];
    }
    return id;
}

// A JSON string literal of `text`; control characters are escaped, the rest is kept.
void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        // Where char is signed, bytes of 0x80 and above would be negative and fall into the
        // control character branch; the cast keeps UTF-8 text unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

// 24 bytes hold any 64-bit value, at most 20 characters with the sign, so the result of to_chars
// needs no check.
void appendNumber(std::string& out, std::int64_t v) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

void appendNumber(std::string& out, float v) {
    if (!std::isfinite(v)) v = 0; // JSON has no NaN or infinity
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // with a point in every locale: 0.1f gives 0.1.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

// Indexed by an event's code, which is the enum value cast to a byte, so the order here must match
// the enum's values.
constexpr std::string_view kStatusNames[] = {"Start", "Complete", "Fail"};
constexpr std::string_view kFlowNames[] = {"Source", "Sink"};

} // namespace

// Tries the configured file, then a queue in memory, then goes on with no queue at all, so db_ may
// be null for the whole run and the methods called from outside check it.
Analytics::Analytics(HttpClient* http, AnalyticsSettings settings)
    : settings_(std::move(settings)), http_(http), session_(randomSession()) {
    logged_.reserve(64);
    scratch_.reserve(512);
    db_ = std::make_unique<Db>();
    std::string why;
    const std::string name = settings_.file.empty() ? ":memory:" : settings_.file.string();
    if (!db_->open(name, why)) {
        Log::error("analytics: cannot use the queue " + printableForLog(name) + " (" + why +
                   "); this run's events are kept in memory and the file is left as it is");
        // Starts from a fresh Db, because the failed one may hold an open connection and some
        // prepared statements; replacing it closes them.
        db_ = std::make_unique<Db>();
        if (!db_->open(":memory:", why)) {
            Log::error("analytics: no queue at all (" + why + "); events are not kept");
            db_.reset();
        }
    }
    if (db_) {
        queued_ = db_->single("SELECT COUNT(*) FROM events");
        // Rows up to this id were written by an earlier run. Their times came from that run's
        // clock and cannot be compared with now().
        lastIdBeforeRun_ = db_->single("SELECT COALESCE(MAX(id), 0) FROM events");
        // Events of an earlier run have waited long enough.
        if (queued_ > 0) oldestAt_ = -std::numeric_limits<double>::infinity();
    }
    if (!settings_.url.empty() && !http_) {
        Log::warning("analytics: no HTTP client; the queue is a local log");
        // An empty url is what update() takes as uploading switched off, so http_ is not used
        // after this.
        settings_.url.clear();
    }
}

// The request's callback holds this object's pointer, so the request is cancelled before the
// members go. Its events are still in the queue, as rows are deleted only after a successful
// answer. The commit then saves what was logged since the last one.
Analytics::~Analytics() {
    if (inFlight_ && http_) http_->cancel(RequestId{request_});
    commit();
}

// The steady clock does not jump when the system time is changed, but its zero point is arbitrary,
// so times are only good for differences within one run.
double Analytics::now() const {
    if (settings_.clock) return settings_.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// With no callback set, uploading is allowed.
bool Analytics::uploadAllowed() const {
    return !settings_.uploadAllowed || settings_.uploadAllowed();
}

// [SECTION] Forming events

Analytics::Event& Analytics::next(std::uint8_t kind) {
    // The reference is good only until the next event is added, as logged_ may then move its
    // elements. Callers fill it in at once and do not keep it.
    Event& e = logged_.emplace_back();
    e.kind = kind;
    e.seq = ++seq_;
    e.at = now();
    return e;
}

void Analytics::design(std::string_view name) {
    next(0).a = name;
}

// The kind decides what the shared fields mean: here a, b and c are the levels and code is the
// status. hasScore keeps a score of 0 apart from no score.
void Analytics::progression(ProgressionStatus status, std::string_view level1,
                            std::string_view level2, std::string_view level3,
                            std::optional<int> score) {
    Event& e = next(1);
    e.code = std::uint8_t(status);
    e.a = level1;
    e.b = level2;
    e.c = level3;
    e.hasScore = score.has_value();
    e.score = score.value_or(0);
}

void Analytics::resource(ResourceFlow flow, std::string_view currency, float amount,
                         std::string_view itemType, std::string_view itemId) {
    Event& e = next(2);
    e.code = std::uint8_t(flow);
    e.a = currency;
    e.amount = amount;
    e.b = itemType;
    e.c = itemId;
}

void Analytics::ad(std::string_view action, std::string_view adType, std::string_view adSdk,
                   std::string_view placement) {
    Event& e = next(3);
    e.a = action;
    e.b = adType;
    e.c = adSdk;
    e.d = placement;
}

// Builds the short name stored beside the JSON. An ad gives Ad:action:type:sdk plus the placement
// if there is one; a resource gives flow:currency:itemType, without the item id; a progression
// joins its levels, so World1, empty, Boss gives World1:Boss. A design event's name is used as it
// is.
void Analytics::nameOf(const Event& e, std::string& out) {
    out.clear();
    if (e.kind == 3) {
        out += "Ad";
        for (const std::string* part : {&e.a, &e.b, &e.c, &e.d}) {
            // Compares addresses, not text: only the placement may be left out. Another empty part
            // keeps its colon, so the positions of the parts do not shift.
            if (part == &e.d && part->empty()) continue;
            out += ':';
            out += *part;
        }
        return;
    }
    if (e.kind == 2) {
        out += kFlowNames[e.code];
        out += ':';
        out += e.a;
        out += ':';
        out += e.b;
        return;
    }
    out += e.a;
    if (e.kind != 1) return;
    for (const std::string* level : {&e.b, &e.c}) {
        if (level->empty()) continue;
        out += ':';
        out += *level;
    }
}

// Appends one JSON object to what is already in the buffer, so the caller clears it. The final
// else serves kind 2, so a new kind needs a branch of its own before it.
void Analytics::appendJson(const Event& e, std::string& out) const {
    out += "{\"session\":\"";
    out += session_;
    out += "\",\"seq\":";
    appendNumber(out, e.seq);
    if (e.kind == 0) {
        out += ",\"kind\":\"design\",\"name\":";
        appendString(out, e.a);
    } else if (e.kind == 1) {
        out += ",\"kind\":\"progression\",\"status\":\"";
        out += kStatusNames[e.code];
        out += "\",\"name\":";
        std::string name;
        nameOf(e, name);
        appendString(out, name);
        out += ",\"levels\":[";
        appendString(out, e.a);
        for (const std::string* level : {&e.b, &e.c}) {
            if (level->empty()) continue;
            out += ',';
            appendString(out, *level);
        }
        out += ']';
        if (e.hasScore) {
            out += ",\"score\":";
            // The cast is needed to compile: an int converts equally well to the int64 and the
            // float overload, which makes the call ambiguous.
            appendNumber(out, std::int64_t(e.score));
        }
    } else if (e.kind == 3) {
        out += ",\"kind\":\"ad\",\"action\":";
        appendString(out, e.a);
        out += ",\"adType\":";
        appendString(out, e.b);
        out += ",\"adSdk\":";
        appendString(out, e.c);
        out += ",\"placement\":";
        appendString(out, e.d);
    } else {
        out += ",\"kind\":\"resource\",\"flow\":\"";
        out += kFlowNames[e.code];
        out += "\",\"currency\":";
        appendString(out, e.a);
        out += ",\"amount\":";
        appendNumber(out, e.amount);
        out += ",\"itemType\":";
        appendString(out, e.b);
        out += ",\"itemId\":";
        appendString(out, e.c);
    }
    out += '}';
}

// [SECTION] Committing

bool Analytics::commit() {
    // With nothing logged, the database is not touched, so calling this often is cheap.
    if (logged_.empty()) return true;
    if (!db_) {
        // Without a queue the events are dropped here; otherwise logged_ would grow for the whole
        // run.
        logged_.clear();
        return false;
    }
    // One transaction covers all waiting events, so either all are stored or none, and logged_ can
    // be kept for a retry without storing anything twice. IMMEDIATE takes the write lock now, so a
    // locked file shows up before any insert.
    if (!db_->exec("BEGIN IMMEDIATE")) return commitFailed();
    sqlite3_stmt* insert = db_->insert.handle;
    for (const Event& e : logged_) {
        scratch_.clear();
        appendJson(e, scratch_);
        nameOf(e, name_);
        sqlite3_bind_double(insert, 1, e.at);
        // SQLITE_STATIC makes SQLite read these buffers without copying them, so scratch_ and
        // name_ must stay unchanged until the step is done.
        sqlite3_bind_text(insert, 2, name_.data(), int(name_.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, scratch_.data(), int(scratch_.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            // Called before the rollback because it logs the connection's last error, which the
            // rollback would replace. It may also erase from logged_, so the loop must not go on
            // afterwards.
            commitFailed();
            db_->exec("ROLLBACK");
            return false;
        }
    }
    if (!db_->exec("COMMIT")) {
        commitFailed();
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail too.
        db_->exec("ROLLBACK");
        return false;
    }
    if (commitFailing_) Log::info("analytics: the queue commits again");
    commitFailing_ = false;
    // Events are logged in time order, so the first one is the oldest. A queue that already had
    // rows keeps its older time.
    if (queued_ == 0) oldestAt_ = logged_.front().at;
    queued_ += std::int64_t(logged_.size());
    logged_.clear();
    dropOverCap();
    return true;
}

bool Analytics::commitFailed() {
    // One line per failing stretch, not one a frame; the events wait in memory, the
    // oldest going first beyond the cap.
    if (!commitFailing_)
        Log::warning("analytics: cannot commit " + std::to_string(logged_.size()) + " events (" +
                     db_->error() + "); retried every frame");
    commitFailing_ = true;
    // With a cap of 1000 and 1003 events waiting, the first 3 are erased.
    const auto cap = std::size_t(std::max(1, settings_.localCap));
    if (logged_.size() > cap) logged_.erase(logged_.begin(), logged_.end() - std::ptrdiff_t(cap));
    return false;
}

// Deletes the oldest rows beyond the cap: 1005 queued with a cap of 1000 gives over = 5, bound as
// the LIMIT. Needs db_ to be set.
void Analytics::dropOverCap() {
    const std::int64_t over = queued_ - settings_.localCap;
    if (over <= 0 || inFlight_) return; // a batch in flight is trimmed after its answer
    sqlite3_stmt* s = db_->dropOldest.handle;
    sqlite3_bind_int64(s, 1, over);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        Log::warning("analytics: cannot trim the queue (" + db_->error() + ")");
        return;
    }
    // Counts the rows really deleted; it has to be read before another statement changes rows.
    queued_ -= sqlite3_changes(db_->db);
    Log::warning("analytics: the queue holds at most " + std::to_string(settings_.localCap) +
                 " events; the " + std::to_string(over) + " oldest were dropped");
    refreshOldest();
}

// Looks up the time of the oldest row after rows were deleted from the front. An empty queue
// leaves oldestAt_ stale, which does no harm because commit() sets it with the first events that
// follow.
void Analytics::refreshOldest() {
    if (queued_ <= 0) return;
    sqlite3_stmt* s = db_->oldest.handle;
    if (sqlite3_step(s) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(s, 0);
        // Minus infinity makes the wait in update() infinite, so events of an earlier run are due
        // at once.
        oldestAt_ = id <= lastIdBeforeRun_ ? -std::numeric_limits<double>::infinity()
                                           : sqlite3_column_double(s, 1);
    }
    sqlite3_reset(s);
}

// [SECTION] Uploading

void Analytics::update() {
    if (settings_.url.empty() || inFlight_ || queued_ == 0 || !db_) return;
    const double t = now();
    if (t < nextAttemptAt_) return;
    if (queued_ < settings_.batchSize && t - oldestAt_ < settings_.maxWaitSeconds) return;
    if (!uploadAllowed()) return;
    send();
}

// Reads the oldest rows into one JSON body and reports their id range; both ids stay 0 when
// nothing was read. Nothing is deleted here. The stored bodies are already JSON objects, so they
// are joined with commas and not escaped again.
std::string Analytics::formBatch(std::int64_t& firstId, std::int64_t& lastId) const {
    firstId = lastId = 0;
    std::string body;
    if (!db_) return body;
    body.reserve(std::size_t(settings_.batchSize) * 160 + 16);
    body = "{\"events\":[";
    sqlite3_stmt* s = db_->batch.handle;
    sqlite3_bind_int(s, 1, std::max(1, settings_.batchSize));
    int count = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(s, 0);
        if (count == 0) firstId = id;
        lastId = id;
        if (count++ > 0) body += ',';
        body.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                    std::size_t(sqlite3_column_bytes(s, 1)));
    }
    // Ends the read and makes the statement ready for the next bind, which SQLite refuses while a
    // statement is still in the middle of its rows. queuedEvents() shares this statement.
    sqlite3_reset(s);
    body += "]}";
    return body;
}

void Analytics::send() {
    std::int64_t firstId = 0;
    std::int64_t lastId = 0;
    std::string body = formBatch(firstId, lastId);
    if (firstId == 0) {
        // The count promised events but none were read. Setting it to 0 stops update() from trying
        // again each frame until a commit adds events.
        queued_ = 0;
        return;
    }
    // Set before the request is handed over, so that an answer arriving within the call would not
    // have its reset overwritten.
    inFlight_ = true;
    HttpRequest request{.url = settings_.url,
                        .method = "POST",
                        .headers = {{"Content-Type", "application/json"}},
                        .body = std::move(body),
                        .timeoutSeconds = settings_.timeoutSeconds,
                        .maxResponseBytes = 64 * 1024};
    // The id range travels with the callback by value. Rows committed while the request runs get
    // higher ids, so they lie outside the range that is deleted later.
    request_ = http_
                   ->send(std::move(request),
                          [this, firstId, lastId](const HttpResponse& r) {
                              answered(r.ok && r.status >= 200 && r.status < 300, firstId, lastId,
                                       r.error);
                          })
                   .value;
}

void Analytics::answered(bool delivered, std::int64_t firstId, std::int64_t lastId,
                         const std::string& why) {
    inFlight_ = false;
    if (!delivered) {
        // The delay doubles with each failure in a row up to the maximum: a first delay of 5 s and
        // a maximum of 60 s give 5, 10, 20, 40, 60, 60. The rows stay queued, and a delay of 0
        // means that the last delivery succeeded.
        retryDelay_ = retryDelay_ == 0 ? settings_.firstRetrySeconds
                                       : std::min(retryDelay_ * 2, settings_.maxRetrySeconds);
        nextAttemptAt_ = now() + retryDelay_;
        Log::warning("analytics: a batch was not delivered (" + why + "); retried in " +
                     std::to_string(int(retryDelay_)) + " s");
        return;
    }
    retryDelay_ = 0;
    nextAttemptAt_ = 0;
    sqlite3_stmt* s = db_->remove.handle;
    sqlite3_bind_int64(s, 1, firstId);
    sqlite3_bind_int64(s, 2, lastId);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        // Sent again later; the collector drops what it saw by session and sequence.
        Log::warning("analytics: a delivered batch stays queued (" + db_->error() + ")");
        return;
    }
    queued_ -= sqlite3_changes(db_->db);
    // The count may have started too low, since single() returns 0 when its query fails.
    if (queued_ < 0) queued_ = 0;
    refreshOldest();
    dropOverCap();
}

// [SECTION] Inspection

std::vector<std::string> Analytics::queuedEvents(int limit) const {
    std::vector<std::string> out;
    if (!db_) return out;
    sqlite3_stmt* s = db_->batch.handle;
    sqlite3_bind_int(s, 1, limit);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                         std::size_t(sqlite3_column_bytes(s, 1)));
    sqlite3_reset(s);
    return out;
}

// Stored names come first, then those still in memory, which gives the order of logging. No event
// appears twice, because commit() clears logged_ once its rows are stored.
std::vector<std::string> Analytics::eventNames() const {
    std::vector<std::string> out;
    if (db_) {
        sqlite3_stmt* s = db_->names.handle;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             std::size_t(sqlite3_column_bytes(s, 0)));
        sqlite3_reset(s);
    }
    std::string name;
    for (const Event& e : logged_) {
        nameOf(e, name);
        out.push_back(name);
    }
    return out;
}

// Gives the body that send() would post now, leaving the queue as it is. An empty queue gives an
// empty events array; without a database the string is empty.
std::string Analytics::batchBody() const {
    std::int64_t firstId = 0;
    std::int64_t lastId = 0;
    return formBatch(firstId, lastId);
}

} // namespace kb
