#include "prefs/prefs.h"

#include "core/log.h"
#include "prefs/move_aside.h"
#include "prefs/pref_database.h"
#include "prefs/store_lock.h"
#include "text/number_format.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace kb {
namespace {

using prefs_detail::PrefDatabase;
using prefs_detail::PrefRow;

// Transparent, so that a string_view finds a std::string key without building one.
struct KeyHash {
    using is_transparent = void;
    // A std::string and a string_view with the same characters hash alike here. std::equal_to<> in
    // EntryMap is the other half of the lookup without a copy.
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

struct Entry {
    PrefType type = PrefType::None; // None only for a key inserted a moment before its set
    bool queued = false;            // in the commit queue
    bool unsaved = false;           // changed while the store cannot save
    int intValue = 0;
    float floatValue = 0;
    std::string text;
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using EntryNode = EntryMap::value_type;

// SQLite's primary result codes that plainReason() tells apart (sqlite3.h stays in
// pref_database.cpp).
constexpr int SQLITE_BUSY_CODE = 5;
constexpr int SQLITE_IOERR_CODE = 10;
constexpr int SQLITE_FULL_CODE = 13;

// Commit queues reserve this many slots up front so that ordinary frames never grow them.
constexpr std::size_t kQueueReserve = 128;

} // namespace

struct PrefStore::Impl {
    EntryMap values;
    // Entries changed since the last commit, each once. Node pointers of an unordered_map
    // stay valid when it rehashes.
    std::vector<EntryNode*> queue;
    std::vector<PrefRow> rows;       // commit() scratch, kept for its capacity
    std::unique_ptr<StoreLock> lock; // before db: released only after the file is closed
    std::unique_ptr<PrefDatabase> db;
    std::filesystem::path file; // empty while in memory
    bool failing = false;       // the last commit failed; said once until one succeeds
    bool cannotSave = false;    // opened from a path whose file cannot take this run's changes
    bool inUse = false;         // another open store holds the folder's lock
    int unsaved = 0;            // entries marked unsaved
    std::vector<PrefProblem> problems;

    Impl() {
        queue.reserve(kQueueReserve);
        rows.reserve(kQueueReserve);
    }

    const Entry* find(std::string_view key) const {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    EntryNode& slot(std::string_view key) {
        auto it = values.find(key);
        // The new entry has type None, so no setter takes it for unchanged: setInt(key, 0) on a
        // missing key is stored, although getInt() gave 0 before.
        if (it == values.end()) it = values.try_emplace(std::string(key)).first;
        return *it;
    }

    void enqueue(EntryNode& node) {
        if (node.second.queued) return;
        node.second.queued = true;
        queue.push_back(&node);
    }

    void attach(const std::filesystem::path& path, const char* vfs);
    void load(PrefDatabase& database);
    void report(PrefProblem problem) {
        for (const PrefProblem& p : problems)
            if (p.kind == problem.kind) return;
        problems.push_back(std::move(problem));
    }
    std::string cannotSaveReason() const {
        for (const PrefProblem& p : problems)
            if (p.kind != PrefProblem::Kind::Damaged) return p.reason;
        return {};
    }
    void cannotSaveBecause(std::string reason) {
        cannotSave = true;
        report({PrefProblem::Kind::CannotSave, std::move(reason), {}});
    }
};

namespace {

// Why a file at `path` cannot take writes, in plain words for the player. `code` is the
// SQLite result code that was met (0: none), `error` an errno value (0: none).
std::string plainReason(const std::filesystem::path& path, int code, int error = 0) {
    const std::string folder = (path.has_parent_path() ? path.parent_path() : ".").string();
    if (code == SQLITE_FULL_CODE || error == ENOSPC) return "the disk is full";
    if (error == ENOTDIR) return "the save folder " + folder + " is not a folder";
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES))
        return "the save folder " + folder + " is read-only";
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return "the disk is full";
    // The folder lock keeps other games out, so this is some other program (a database
    // tool holding the file).
    if (code == SQLITE_BUSY_CODE) return "another program is using the save file";
    if (error == EROFS || error == EACCES || error == EPERM)
        return "the save file " + path.string() + " is read-only";
    if (error != 0)
        return "the save folder " + folder + " cannot be made (" + std::strerror(error) + ")";
    return "the save file " + path.string() + " cannot be written";
}

} // namespace

void PrefStore::Impl::load(PrefDatabase& database) {
    database.load([this](const PrefRow& row) {
        // Fills the map without queueing, so a store just loaded is not dirty. Key and text are
        // copied because the row's views end with the callback.
        Entry& entry = values[std::string(row.key)];
        entry.type = row.type;
        entry.intValue = row.intValue;
        entry.floatValue = row.floatValue;
        entry.text.assign(row.text);
    });
}

void PrefStore::Impl::attach(const std::filesystem::path& path, const char* vfs) {
    const std::string name = path.string();
    const std::string inMemory = "; preferences stay in memory for this run";
    if (path.empty()) {
        Log::error("prefs: no store file was given" + inMemory);
        cannotSaveBecause("no save file was given");
        return;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        Log::error("prefs: cannot create the folder of " + name + ": " + ec.message() + inMemory);
        const std::filesystem::path folder = path.parent_path();
        std::error_code ignored;
        const bool isFile = std::filesystem::exists(folder, ignored) &&
                            !std::filesystem::is_directory(folder, ignored);
        cannotSaveBecause(plainReason(path, 0, isFile ? ENOTDIR : ec.value()));
        return;
    }
    // One game per save: the lock before the file is read, so a refused run touches nothing.
    lock = std::make_unique<StoreLock>(StoreLock::fileFor(path));
    switch (lock->state()) {
    case StoreLock::State::Held:
        break;
    case StoreLock::State::InUse:
        lock.reset();
        inUse = true;
        Log::error("prefs: " + name + " is in use by another run of the game; it is left as it is" +
                   inMemory);
        cannotSave = true;
        report({PrefProblem::Kind::InUse, "another Kerbside is using this save", {}});
        return;
    case StoreLock::State::Unavailable:
        Log::warning("prefs: the save folder cannot be locked (" + lock->reason() +
                     "); a second game on it would not be stopped");
        lock.reset();
        break;
    }
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Log::error("prefs: " + name + " is not a regular file" + inMemory);
        cannotSaveBecause("the save file " + name + " is not a file");
        return;
    }

    // A second round only after a corrupt file was moved aside.
    for (int round = 0; round < 2; ++round) {
        PrefDatabase::Opened opened = PrefDatabase::open(path, vfs);
        switch (opened.status) {
        case PrefDatabase::Status::Ready:
            load(*opened.db);
            db = std::move(opened.db);
            file = path;
            return;
        case PrefDatabase::Status::ReadOnly:
            load(*opened.db);
            Log::error("prefs: " + name + " is read-only" +
                       (opened.reason.empty() ? "" : " (" + opened.reason + ")") +
                       ": it was read, but changes made in this run will not be saved");
            // Read back after an I/O error (a failed write or sync while setting it up),
            // the file is not read-only: say that it cannot be written.
            cannotSaveBecause(
                plainReason(path, opened.code, opened.code == SQLITE_IOERR_CODE ? 0 : EROFS));
            return;
        case PrefDatabase::Status::Unusable:
            Log::error("prefs: cannot use " + name + ": " + opened.reason + inMemory);
            cannotSaveBecause(plainReason(path, opened.code));
            return;
        case PrefDatabase::Status::Corrupt:
            break;
        }
        const std::string what =
            "prefs: " + name + " is not a readable preference store (" + opened.reason + ")";
        if (round > 0) {
            Log::error(what + " even after the old file was moved aside" + inMemory);
            cannotSaveBecause(plainReason(path, opened.code));
            return;
        }
        std::string moveError;
        const std::filesystem::path moved =
            prefs_detail::moveAside(path, prefs_detail::corruptStamp(), moveError);
        if (moved.empty()) {
            Log::error(what + " and could not be moved aside: " + moveError + inMemory);
            cannotSaveBecause("the damaged save file " + name + " cannot be moved aside");
            return;
        }
        report({PrefProblem::Kind::Damaged, {}, moved});
        if (!moveError.empty()) {
            // A companion left behind would be read back into the fresh store.
            Log::error(what + "; moved it to " + moved.string() + " but " + moveError + inMemory);
            cannotSaveBecause("parts of the damaged save cannot be moved aside");
            return;
        }
        Log::error(what + "; moved it to " + moved.string() + " and started a fresh store");
    }
}

// ------------------------------------------------------------------------------ PrefStore

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<PrefStore> PrefStore::open(const std::filesystem::path& file, const char* vfs) {
    auto impl = std::make_unique<Impl>();
    impl->attach(file, vfs);
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::inMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>()));
}

PrefStore::~PrefStore() {
    const bool saved = commit();
    if (impl_->unsaved > 0)
        Log::warning("prefs: changes to " + std::to_string(impl_->unsaved) +
                     " preferences in this run were not saved: " + impl_->cannotSaveReason());
    if (!saved)
        Log::error("prefs: " + std::to_string(impl_->queue.size()) +
                   " changed preferences could not be saved before closing " +
                   impl_->file.string());
}

int PrefStore::getInt(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e && e->type == PrefType::Int ? e->intValue : 0;
}

float PrefStore::getFloat(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e && e->type == PrefType::Float ? e->floatValue : 0.0f;
}

std::string PrefStore::getString(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e && e->type == PrefType::String ? e->text : std::string();
}

// A write that changes nothing is not queued: game code may set a value every frame.
void PrefStore::setInt(std::string_view key, int value) {
    EntryNode& node = impl_->slot(key);
    Entry& e = node.second;
    if (e.type == PrefType::Int && e.intValue == value) return;
    if (e.type == PrefType::String) e.text.clear();
    e.type = PrefType::Int;
    e.intValue = value;
    impl_->enqueue(node);
}

void PrefStore::setFloat(std::string_view key, float value) {
    EntryNode& node = impl_->slot(key);
    Entry& e = node.second;
    // Bitwise, so that -0 replaces 0 and a NaN is not rewritten every frame.
    if (e.type == PrefType::Float &&
        std::bit_cast<std::uint32_t>(e.floatValue) == std::bit_cast<std::uint32_t>(value))
        return;
    if (e.type == PrefType::String) e.text.clear();
    e.type = PrefType::Float;
    e.floatValue = value;
    impl_->enqueue(node);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    EntryNode& node = impl_->slot(key);
    Entry& e = node.second;
    if (e.type == PrefType::String && e.text == value) return;
    e.type = PrefType::String;
    e.text.assign(value);
    impl_->enqueue(node);
}

bool PrefStore::hasKey(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

PrefType PrefStore::typeOf(std::string_view key) const {
    const Entry* e = impl_->find(key);
    return e ? e->type : PrefType::None;
}

std::vector<std::string> PrefStore::keys() const {
    std::vector<std::string> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, entry] : impl_->values)
        if (entry.type != PrefType::None) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

// None as `readAs` means the stored type. A missing key then reads as "0" through getInt(), and a
// stored string asked for as Int gives "0" too.
std::string PrefStore::textOf(std::string_view key, PrefType readAs) const {
    const PrefType type = readAs == PrefType::None ? typeOf(key) : readAs;
    switch (type) {
    case PrefType::Int:
    case PrefType::None:
        return std::to_string(getInt(key));
    case PrefType::Float:
        return formatDefault(getFloat(key));
    case PrefType::String:
        return getString(key);
    }
    return {};
}

bool PrefStore::commit() {
    Impl& m = *impl_;
    if (m.queue.empty()) return true;
    if (m.cannotSave) {
        for (EntryNode* node : m.queue)
            if (!node->second.unsaved) {
                node->second.unsaved = true;
                ++m.unsaved;
            }
    } else if (m.db) {
        m.rows.clear();
        for (const EntryNode* node : m.queue) {
            const Entry& e = node->second;
            m.rows.push_back({node->first, e.type, e.intValue, e.floatValue, e.text});
        }
        std::string error;
        if (!m.db->write(m.rows, error)) {
            if (!m.failing) {
                Log::error("prefs: cannot save to " + m.file.string() + ": " + error +
                           "; the changes are kept and saving is retried every frame");
                m.report({PrefProblem::Kind::CannotSave,
                          plainReason(m.file, m.db->lastErrorCode()),
                          {}});
            }
            m.failing = true;
            return false;
        }
        if (m.failing) Log::info("prefs: saving to " + m.file.string() + " works again");
        m.failing = false;
    }
    for (EntryNode* node : m.queue)
        node->second.queued = false;
    m.queue.clear();
    return true;
}

bool PrefStore::dirty() const {
    return !impl_->queue.empty();
}

const std::vector<PrefProblem>& PrefStore::problems() const {
    return impl_->problems;
}

int PrefStore::unsavedChanges() const {
    return impl_->unsaved;
}

bool PrefStore::inUseElsewhere() const {
    return impl_->inUse;
}

// Empty for a store that came from a read-only file too, as only the Ready case sets it.
const std::filesystem::path& PrefStore::file() const {
    return impl_->file;
}

} // namespace kb
