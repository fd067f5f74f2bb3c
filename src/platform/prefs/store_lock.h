#pragma once
// The store's folder lock: one game per save. Each run keeps its own in-memory copy of the
// store and the last writer wins, so two runs on one folder would lose one's progress. The
// store takes an exclusive, non-blocking flock() on a file beside it ("prefs.lock" for
// "prefs.db") when it opens and holds it for its life; the kernel drops it when the
// process ends, however it ends (a crash, SIGKILL), so no stale lock outlives a run.
//
// flock() belongs to the open file, not the process: a second store on the same folder in
// the same process is refused too. The lock file stays on disk (removing it would race a
// run that is just taking it); it holds nothing.

#include <filesystem>
#include <string>

namespace kb {

class StoreLock {
public:
    enum class State {
        Held,        // this object holds the folder until it is destroyed
        InUse,       // another open store (another process, usually) holds it
        Unavailable, // the lock cannot be taken here (no locks on this filesystem, a
                     // read-only folder): the caller warns and goes on without it
    };

    // The lock file of a store file: "<folder>/<stem>.lock".
    static std::filesystem::path fileFor(const std::filesystem::path& store);

    // Tries once, without waiting. The folder must exist.
    explicit StoreLock(const std::filesystem::path& lockFile);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    State state() const { return state_; }
    // Unavailable: why, in a few words with the file name.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string reason_;
};

} // namespace kb
