#pragma once
// The preference store: everything the game remembers between launches, as typed int,
// float and string values by case-sensitive key. It is the only save data.
//
// Reads come from an in-memory copy and never touch the disk. Writes change the copy at
// once and are queued; commit() writes every queued change to the database file in one
// transaction (the frame loop calls it at the end of each frame, and the destructor calls
// it on exit). So a crash or a killed process loses at most the writes of the frame in
// progress and never leaves the file half-written. (The file runs in WAL mode with
// synchronous=NORMAL: only a power loss can also drop the last few commits.) A write
// that leaves the value as it was queues nothing.
//
// Typing: every key holds one value of one type. Reading an absent key, or a key stored
// with another type, gives 0, 0.0f or the empty string. Writing a key with another type
// replaces the old value and its type (the last write wins). The game never deletes a key.
//
// A file that is not a readable preference database (not SQLite, damaged, or holding some
// other table) is moved aside as "<name>.corrupt-YYYYMMDD-HHMMSS" (with "-1", "-2"... if
// that name is taken; an earlier moved file is never overwritten), an error is logged, and
// the store starts empty at the original path.
//
// What the player must be told is kept as problems() (see PrefProblem): a file moved
// aside, or a store that cannot save this run. A file that exists but cannot be written
// (a read-only folder or disk, a full disk) is still read, so the player plays with the
// save, and changes stay in memory; a commit that starts failing mid-run is one too.
//
// One game per save: the store holds an exclusive lock on "<stem>.lock" beside its file
// for its life (prefs/store_lock.h). A store opened while another holds it reads and
// writes nothing: inUseElsewhere() is true, it runs in memory, and problems() holds an
// InUse; the game refuses to run then. Where the folder cannot be locked at all
// (a filesystem without locks) a warning is logged and the store opens as usual.
//
// A row of a sound file that cannot be read as its type says (an int column holding
// text, an unknown type number) is skipped with a log line; the other rows load.
//
// Main thread only. Steady frames allocate nothing: getInt/getFloat/hasKey/typeOf, a
// setInt/setFloat on an existing key of the same type, and commit() of such writes or of
// nothing do no heap allocation.
//
// Game code reaches the run's store through prefs() below; the app owns it, registers a
// PrefsCommitSystem (prefs_system.h) and publishes it with engine.setService<PrefStore>().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

// The type a key is stored with. None: the key is absent.
enum class PrefType : std::uint8_t { None = 0, Int = 1, Float = 2, String = 3 };

// Something about the store file that the player must hear of; the log has the details.
struct PrefProblem {
    enum class Kind : std::uint8_t {
        CannotSave, // changes of this run do not reach the file (reason says why)
        Damaged,    // the file was not a readable store: moved to `copy`, a fresh one started
        InUse,      // another open store holds the save: nothing read, nothing written
    };
    Kind kind = Kind::CannotSave;
    std::string reason;         // CannotSave, InUse: in a few plain words ("the disk is full")
    std::filesystem::path copy; // Damaged: where the damaged file is now
};

class PrefStore {
public:
    // Opens (or creates, with its directories) the store file at `file`. Never null:
    // a corrupt file is moved aside and a fresh store started in its place (a Damaged
    // problem); a file that can be read but not written is read and left untouched; a
    // file that cannot be opened at all (not a regular file, no folder, I/O error) is
    // left untouched and the store runs in memory only for this launch, as does a save
    // that another open store holds (inUseElsewhere(), an InUse problem). Either way an
    // error is logged and problems() holds a CannotSave or an InUse.
    // `vfs` names the SQLite VFS for the file (nullptr: the default); for fault tests.
    static std::unique_ptr<PrefStore> open(const std::filesystem::path& file,
                                           const char* vfs = nullptr);
    // A store with no file: commit() only clears the queue. For tests and tools.
    static std::unique_ptr<PrefStore> inMemory();

    // Commits what is queued (see commit()).
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // --- The game's six operations ---------------------------------------------------
    int getInt(std::string_view key) const;            // 0 when absent or not an int
    float getFloat(std::string_view key) const;        // 0.0f when absent or not a float
    std::string getString(std::string_view key) const; // "" when absent or not a string
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // --- For the frame loop, scripts and tests ---------------------------------------
    bool hasKey(std::string_view key) const;
    PrefType typeOf(std::string_view key) const; // None when absent
    // Every stored key, sorted (byte order); for the run's state hash and tests.
    std::vector<std::string> keys() const;

    // The stored value as text in its own type's default form: an int in decimal; a float
    // in its shortest round-trip form (1, 0.75, 1500, 1E-05); a string as it is.
    // With `readAs` other than None, the key is first read as the game would read it with
    // that type's get (so another type gives that type's default) and that is rendered:
    // textOf("PlayerName", PrefType::String) is "" for an absent key.
    // An absent key with readAs None gives "0" (the absent value of the numeric types).
    std::string textOf(std::string_view key, PrefType readAs = PrefType::None) const;

    // Writes every queued change in one transaction. Returns true when nothing is left
    // queued (including when nothing was). On failure (disk full, I/O error, the file
    // locked by another program) the transaction is rolled back, the changes stay queued
    // and in memory, and the next commit() retries; an error is logged once per run of
    // failures, not once per frame.
    bool commit();
    // Whether changes are queued that commit() has not yet written.
    bool dirty() const;
    // What went wrong with the file since opening, in order; each kind at most once.
    const std::vector<PrefProblem>& problems() const;
    // Keys changed in this run that will not be saved because the store cannot save
    // (read-only or kept in memory after a failure; never counted for inMemory()).
    int unsavedChanges() const;
    // Whether opening found the save held by another open store (another run of the
    // game): nothing of the file was read and nothing will be written.
    bool inUseElsewhere() const;
    // The database file, or empty for a store in memory.
    const std::filesystem::path& file() const;

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The running engine's store (Engine::current()->service<PrefStore>()). With no engine or
// no store registered (a tool, a test without one) it logs a warning, once, and gives a
// process-wide store in memory, so that the caller still works.
PrefStore& prefs();

} // namespace kb
