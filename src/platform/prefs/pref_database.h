#pragma once
// The preference store's file: one SQLite table of (key, type, value) rows in WAL mode.
// This class knows SQLite and nothing of the in-memory copy; PrefStore decides what to do
// with a file that is damaged or cannot be used. Private to prefs/.
//
// Durability: journal_mode=WAL with synchronous=NORMAL. A committed transaction is in the
// WAL file before commit returns, so a killed process keeps every commit and the file is
// never half-written; only a power loss can drop the last commits (never corrupting the
// file). FULL would add an fsync to every frame that writes, which phones pay for in
// milliseconds.
//
// A fresh file (no table yet, so nothing to lose) is set up without syncs: WAL mode, the
// table in one transaction, a checkpoint into the main file, then one fdatasync of it.
// A process killed at any point of that leaves an empty or a complete store, because
// SQLite still orders its writes; only a power loss in those milliseconds could tear the
// new file, which then opens as damaged, holding nothing.
//
// A file that cannot be opened for writing (a read-only folder or disk, a full disk) is
// opened again read-only, and, when that needs a "-shm" file that cannot be made and no
// "-wal" is beside it, as immutable: the save is read and nothing is written.

#include "prefs/prefs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kb::prefs_detail {

// One row as it is read from or written to the table. The views point into the caller's
// (or SQLite's) memory and live only for the call they are passed to.
struct PrefRow {
    std::string_view key;
    PrefType type = PrefType::None;
    int intValue = 0;
    float floatValue = 0;
    std::string_view text;
};

// The statements that configure a connection and create the table; the benchmark's
// bare-SQLite baseline runs the same ones.
extern const char* const kConfigureSql; // pragmas after the checks (WAL, synchronous...)
extern const char* const kCreateTableSql;
extern const char* const kUpsertSql;

class PrefDatabase {
public:
    enum class Status {
        Ready,    // checked, in WAL mode, table present, statements prepared
        ReadOnly, // a sound file that this process may only read: load it, write nothing
        Corrupt,  // not SQLite, damaged, or holding tables that are not ours
        Unusable, // cannot be opened or configured (permission, I/O, locked): leave it be
    };
    struct Opened {
        std::unique_ptr<PrefDatabase> db; // set for Ready and ReadOnly
        Status status = Status::Unusable;
        std::string reason; // why, for Corrupt, Unusable, and ReadOnly after a failed write open
        int code = 0;       // the SQLite result code behind `reason`, 0 when none
    };

    // Opens, checks (quick_check, then the schema) before anything is written, so that a
    // file found corrupt still holds the bytes it came with; then configures it. A file
    // that exists but cannot be opened for writing is opened for reading (ReadOnly, with
    // the reason it cannot be written). `vfs` names the SQLite VFS to use (nullptr: the
    // default); tests pass one that injects I/O faults.
    static Opened open(const std::filesystem::path& file, const char* vfs = nullptr);
    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    // Calls `visit` for every well-formed row. A malformed row (a value that does not
    // match its type, an unknown type, a key that is not text) is skipped with a log line;
    // the rest still load. Returns false when the table could not be read to the end.
    bool load(const std::function<void(const PrefRow&)>& visit);

    // Upserts `rows` in one transaction. On failure the transaction is rolled back,
    // `error` says why, and the file holds what it held before.
    bool write(std::span<const PrefRow> rows, std::string& error);
    // The SQLite result code of the last failed write().
    int lastErrorCode() const { return lastErrorCode_; }

private:
    PrefDatabase(sqlite3* db, std::string file);
    static Opened attempt(const std::string& name, const std::string& shownName, int flags,
                          const char* vfs);
    Status configure(std::string& reason, int& code);
    bool createFresh(std::string& journalMode, std::string& reason, int& code);
    bool run(sqlite3_stmt* statement, std::string& error);

    sqlite3* db_ = nullptr;
    std::string file_; // for log lines
    int lastErrorCode_ = 0;
    // Prepared once, reused by every commit.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

} // namespace kb::prefs_detail
