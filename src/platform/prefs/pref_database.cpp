#include "prefs/pref_database.h"

#include "core/log.h"

#include <cctype>
#include <climits>
#include <limits>
#include <sqlite3.h>

namespace kb::prefs_detail {

const char* const kConfigureSql = "PRAGMA journal_mode=WAL;"
                                  "PRAGMA synchronous=NORMAL;"
                                  // A long session must not leave a large WAL behind.
                                  "PRAGMA journal_size_limit=1048576;";
const char* const kCreateTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID"; // keyed by text: one b-tree instead of a table and an index
// A key that changes from int to string stays one row, because the conflict branch replaces type
// and value together.
const char* const kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

namespace {

// Long enough to outlast another process's commit at start-up; commits themselves never
// wait (a locked file fails the frame's commit, and the next frame retries).
constexpr int kOpenBusyMilliseconds = 500;
// After this many skipped rows, one summary line instead of one line each.
constexpr int kSkipLinesShown = 10;

// Joins the general text for `rc` with the connection's own message, unless the two are the same.
// That message belongs to the latest call on `db`, so ask for it before making another.
std::string sqliteError(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    const char* detail = db ? sqlite3_errmsg(db) : nullptr;
    if (detail && text != detail) text += std::string(" (") + detail + ")";
    return text;
}

// With extended result codes on, the low byte still holds the primary code: SQLITE_CORRUPT_VTAB is
// 267 = 11 + 256, and 267 & 0xff gives 11, SQLITE_CORRUPT.
bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Corrupt is kept for real damage, since PrefStore moves such a file aside. A lock, a permission
// problem or an I/O error becomes Unusable and leaves the file in place.
PrefDatabase::Status failureStatus(int rc) {
    return isCorruption(rc) ? PrefDatabase::Status::Corrupt : PrefDatabase::Status::Unusable;
}

// sqlite3_exec's row callback that keeps what "PRAGMA journal_mode" answers.
int journalModeRow(void* out, int columns, char** values, char** names) {
    if (columns == 1 && values[0] && std::string_view(names[0]) == "journal_mode")
        *static_cast<std::string*>(out) = values[0];
    return 0;
}

// Finalizes on scope exit; for the one-off statements of opening and loading.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Steps a statement that `rc` says was prepared (or has a row): true while it gives a
// row. Afterwards `rc` is SQLITE_DONE, or the error of preparing or stepping.
bool nextRow(sqlite3_stmt* statement, int& rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW) return false;
    rc = sqlite3_step(statement);
    return rc == SQLITE_ROW;
}

// The view points into SQLite's memory and dies with the next step or the finalize. Text is
// fetched before its length because the fetch may convert the value, and the count must be that of
// the converted text.
std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, std::size_t(sqlite3_column_bytes(statement, column))};
}

const char* storageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "null";
    }
}

// Fills `row` from the current result row, or says why the row cannot be used.
bool readRow(sqlite3_stmt* statement, PrefRow& row, std::string& why) {
    // Types are asked for before the values are fetched: a fetch may convert the column, after
    // which SQLite no longer defines what its type call returns.
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) {
        why = std::string("its key is ") + storageName(sqlite3_column_type(statement, 0));
        return false;
    }
    row.key = columnText(statement, 0);
    if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) {
        why = std::string("its type is ") + storageName(sqlite3_column_type(statement, 1));
        return false;
    }
    const sqlite3_int64 type = sqlite3_column_int64(statement, 1);
    const int storage = sqlite3_column_type(statement, 2);
    switch (type) {
    case int(PrefType::Int): {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
        // SQLite integers have 64 bits. A stored 3000000000 exceeds INT_MAX (2147483647) and
        // leaves the switch for the message below instead of being cut to a wrong int.
        if (storage != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX) break;
        row.type = PrefType::Int;
        row.intValue = int(value);
        return true;
    }
    case int(PrefType::Float):
        // SQLite stores a NaN as NULL, so a null float is the NaN this store wrote.
        if (storage != SQLITE_FLOAT && storage != SQLITE_NULL) break;
        row.type = PrefType::Float;
        row.floatValue = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : float(sqlite3_column_double(statement, 2));
        return true;
    case int(PrefType::String):
        if (storage != SQLITE_TEXT) break;
        row.type = PrefType::String;
        row.text = columnText(statement, 2);
        return true;
    default:
        why = "its type number " + std::to_string(type) + " is unknown";
        return false;
    }
    const char* typeName = type == int(PrefType::Int)     ? "int"
                           : type == int(PrefType::Float) ? "float"
                                                          : "string";
    why = std::string("its type says ") + typeName + " but the value is " + storageName(storage);
    if (type == int(PrefType::Int) && storage == SQLITE_INTEGER) why += " out of int range";
    return false;
}

} // namespace

PrefDatabase::PrefDatabase(sqlite3* db, std::string file) : db_(db), file_(std::move(file)) {}

// The statements go before their connection. Handles that were never prepared are null, which
// sqlite3_finalize accepts, so this also cleans up after a configure() that stopped halfway.
PrefDatabase::~PrefDatabase() {
    sqlite3_finalize(begin_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(rollback_);
    sqlite3_close_v2(db_);
}

PrefDatabase::Opened PrefDatabase::attempt(const std::string& name, const std::string& shownName,
                                           int flags, const char* vfs) {
    Opened out;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, vfs);
    // The handle is owned from here even when opening failed: it must be closed.
    std::unique_ptr<PrefDatabase> db(new PrefDatabase(raw, shownName));
    if (rc != SQLITE_OK) {
        out.status = Status::Unusable;
        out.reason = "cannot open it: " + sqliteError(raw, rc);
        out.code = rc & 0xff;
        return out;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kOpenBusyMilliseconds);
    out.status = db->configure(out.reason, out.code);
    sqlite3_busy_timeout(raw, 0);
    if (out.status == Status::Ready || out.status == Status::ReadOnly) out.db = std::move(db);
    return out;
}

namespace {

// "file:" URI of a path, for the immutable open (SQLite reads %XX escapes in it).
std::string immutableUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

} // namespace

PrefDatabase::Opened PrefDatabase::open(const std::filesystem::path& file, const char* vfs) {
    const std::string name = file.string();
    Opened out = attempt(name, name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (out.status != Status::Unusable) return out;
    // It cannot be written; a save that is there may still be read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 ||
        ec)
        return out;
    Opened read = attempt(name, name, SQLITE_OPEN_READONLY, vfs);
    // A WAL file needs a "-shm" beside it, which a read-only folder or a full disk cannot
    // take. Without a "-wal" (a clean exit leaves none; the failed attempt may leave an
    // empty one) the main file holds everything.
    const auto walSize = std::filesystem::file_size(name + "-wal", ec);
    if (read.status == Status::Unusable && (ec || walSize == 0))
        read = attempt(immutableUri(name), name, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    if (read.status != Status::ReadOnly) return out;
    read.reason = out.reason;
    read.code = out.code;
    return read;
}

PrefDatabase::Status PrefDatabase::configure(std::string& reason, int& code) {
    // 1. Is it a sound SQLite file? Read only, so a bad file keeps its bytes.
    {
        Statement check;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check.handle, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.handle);
        if (rc != SQLITE_ROW) {
            reason = "integrity check failed: " + sqliteError(db_, rc);
            code = rc & 0xff;
            return failureStatus(rc);
        }
        std::string verdict(columnText(check.handle, 0));
        if (verdict != "ok") {
            // SQLite's report spans lines ("*** in database main ***\nTree 2 page 3...").
            for (char& c : verdict)
                if (c == '\n') c = ' ';
            reason = "integrity check failed: " + verdict;
            return Status::Corrupt;
        }
    }

    // 2. Is it ours? Either nothing in it yet, or a prefs table of our shape (tables that
    // a later version may add beside it are left alone).
    bool hasTable = false;
    std::string otherObject;
    {
        Statement schema;
        int rc = sqlite3_prepare_v2(db_,
                                    "SELECT type, name FROM sqlite_master"
                                    " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                    -1, &schema.handle, nullptr);
        while (nextRow(schema.handle, rc)) {
            const std::string_view type = columnText(schema.handle, 0);
            const std::string name(columnText(schema.handle, 1));
            if (sqlite3_stricmp(name.c_str(), "prefs") == 0 && type == "table")
                hasTable = true;
            else if (otherObject.empty())
                otherObject = std::string(type) + " '" + name + "'";
        }
        if (rc != SQLITE_DONE) {
            reason = "cannot read its schema: " + sqliteError(db_, rc);
            code = rc & 0xff;
            return failureStatus(rc);
        }
    }
    if (!hasTable && !otherObject.empty()) {
        reason = "it holds " + otherObject + " and no prefs table";
        return Status::Corrupt;
    }
    if (hasTable) {
        Statement info;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info.handle, nullptr);
        struct Expected {
            const char* name;
            const char* declared; // nullptr: any
            int primaryKey;
        };
        static constexpr Expected kColumns[] = {
            {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", nullptr, 0}};
        int column = 0;
        bool shapeOk = true;
        while (nextRow(info.handle, rc)) {
            if (column >= 3) {
                shapeOk = false;
                ++column;
                continue;
            }
            const Expected& want = kColumns[column++];
            const std::string name(columnText(info.handle, 1));
            const std::string declared(columnText(info.handle, 2));
            if (sqlite3_stricmp(name.c_str(), want.name) != 0 ||
                (want.declared && sqlite3_stricmp(declared.c_str(), want.declared) != 0) ||
                sqlite3_column_int(info.handle, 5) != want.primaryKey)
                shapeOk = false;
        }
        if (rc != SQLITE_DONE) {
            reason = "cannot read its table: " + sqliteError(db_, rc);
            code = rc & 0xff;
            return failureStatus(rc);
        }
        if (!shapeOk || column != 3) {
            reason = "its prefs table has another shape";
            return Status::Corrupt;
        }
    }

    // 3. Sound and ours. A write-protected file is read for this run and left as it is.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (!hasTable) {
            reason = "it is read-only and empty";
            code = SQLITE_READONLY;
            return Status::Unusable;
        }
        return Status::ReadOnly;
    }

    std::string journalMode;
    if (!hasTable) {
        if (!createFresh(journalMode, reason, code)) return failureStatus(code);
    } else {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, kConfigureSql, journalModeRow, &journalMode, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            reason = "cannot set it up: " + sqliteError(db_, rc);
            code = rc & 0xff;
            return failureStatus(rc);
        }
    }
    if (journalMode != "wal")
        Log::warning("prefs: " + file_ + " runs in journal mode '" + journalMode +
                     "' (WAL not available here); commits stay atomic");

    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } prepared[] = {{"BEGIN IMMEDIATE", &begin_},
                    {kUpsertSql, &upsert_},
                    {"COMMIT", &commit_},
                    {"ROLLBACK", &rollback_}};
    for (const auto& p : prepared) {
        const int rc =
            sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.statement, nullptr);
        if (rc != SQLITE_OK) {
            reason = std::string("cannot prepare '") + p.sql + "': " + sqliteError(db_, rc);
            code = rc & 0xff;
            return failureStatus(rc);
        }
    }
    return Status::Ready;
}

bool PrefDatabase::createFresh(std::string& journalMode, std::string& reason, int& code) {
    // No syncs while it is built (see the header); synchronous is set for the game last.
    static const char* const kSteps[] = {
        "PRAGMA synchronous=OFF",
        "PRAGMA journal_mode=WAL",
        "PRAGMA journal_size_limit=1048576",
        "BEGIN IMMEDIATE",
        kCreateTableSql,
        "COMMIT",
        "PRAGMA wal_checkpoint(TRUNCATE)",
    };
    for (const char* step : kSteps) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, step, journalModeRow, &journalMode, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK) {
            reason = "cannot set it up: " + sqliteError(db_, rc);
            code = rc & 0xff;
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    // The one sync: the checkpointed main file, table and all, reaches the disk.
    sqlite3_file* handle = nullptr;
    int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &handle);
    if (rc == SQLITE_OK && handle && handle->pMethods)
        rc = handle->pMethods->xSync(handle, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = "cannot set it up: " + sqliteError(db_, rc);
        code = rc & 0xff;
        return false;
    }
    return true;
}

bool PrefDatabase::load(const std::function<void(const PrefRow&)>& visit) {
    Statement select;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select.handle, nullptr);
    int skipped = 0;
    std::string why;
    while (nextRow(select.handle, rc)) {
        // A fresh row each time, so no field carries over from the one before. Its views hold only
        // until the next step: `visit` must copy what it keeps.
        PrefRow row;
        if (readRow(select.handle, row, why)) {
            visit(row);
            continue;
        }
        // With 13 malformed rows, ten get a line of their own and the summary counts the other 3.
        if (++skipped <= kSkipLinesShown) {
            const std::string_view key = columnText(select.handle, 0);
            Log::error("prefs: " + file_ + ": skipped the row for key '" + std::string(key) +
                       "': " + why);
        }
    }
    if (skipped > kSkipLinesShown)
        Log::error("prefs: " + file_ + ": skipped " + std::to_string(skipped - kSkipLinesShown) +
                   " more malformed rows");
    if (rc != SQLITE_DONE) {
        Log::error("prefs: " + file_ + ": stopped reading the store: " + sqliteError(db_, rc));
        return false;
    }
    return true;
}

bool PrefDatabase::run(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) return true;
    error = sqliteError(db_, rc);
    lastErrorCode_ = rc & 0xff;
    return false;
}

bool PrefDatabase::write(std::span<const PrefRow> rows, std::string& error) {
    if (!begin_) {
        error = "the store is read-only";
        lastErrorCode_ = SQLITE_READONLY;
        return false;
    }
    if (!run(begin_, error)) return false;
    for (const PrefRow& row : rows) {
        // SQLITE_STATIC: the caller's strings outlive the step that reads them.
        const char* key = row.key.data() ? row.key.data() : "";
        sqlite3_bind_text(upsert_, 1, key, int(row.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, int(row.type));
        switch (row.type) {
        case PrefType::Int:
            sqlite3_bind_int(upsert_, 3, row.intValue);
            break;
        case PrefType::Float:
            sqlite3_bind_double(upsert_, 3, row.floatValue);
            break;
        case PrefType::String:
            sqlite3_bind_text(upsert_, 3, row.text.data() ? row.text.data() : "",
                              int(row.text.size()), SQLITE_STATIC);
            break;
        case PrefType::None:
            sqlite3_bind_null(upsert_, 3);
            break;
        }
        if (!run(upsert_, error)) {
            if (!sqlite3_get_autocommit(db_)) {
                std::string ignored;
                run(rollback_, ignored);
            }
            return false;
        }
    }
    if (run(commit_, error)) return true;
    // A failed COMMIT (locked, I/O error) leaves the transaction open: undo it.
    if (!sqlite3_get_autocommit(db_)) {
        std::string ignored;
        run(rollback_, ignored);
    }
    return false;
}

} // namespace kb::prefs_detail
