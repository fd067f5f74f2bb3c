// The store's folder lock (see store_lock.h).

#include "prefs/store_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kb {

std::filesystem::path StoreLock::fileFor(const std::filesystem::path& store) {
    return store.parent_path() / (store.stem().string() + ".lock");
}

StoreLock::StoreLock(const std::filesystem::path& lockFile) {
    const std::string name = lockFile.string();
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder may still hold the file a writable run made: a shared-nothing
    // read fd takes an flock all the same.
    if (fd_ < 0 && (errno == EROFS || errno == EACCES))
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = "cannot open " + name + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        state_ = State::InUse;
        return;
    }
    reason_ = "cannot lock " + name + ": " + std::strerror(error);
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_); // closing the only descriptor releases the flock
}

} // namespace kb
