// One game per save: the folder lock is exclusive across processes, lets go when its
// holder ends however it ends, and a store opened on a held folder leaves the save alone.

#include "prefs/store_lock.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"
#include "prefs/prefs.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kb {
namespace {

using test::TempDir;

// A child process that takes the lock, says so on a pipe, and then waits to be ended.
struct Holder {
    pid_t pid = -1;

    explicit Holder(const std::filesystem::path& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            StoreLock lock(lockFile);
            const char held = lock.state() == StoreLock::State::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            ::pause(); // until SIGTERM or SIGKILL; the lock goes with the process
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        if (pid < 0 || ::read(ready[0], &held, 1) != 1 || held != 'y') {
            ADD_FAILURE() << "the child did not take the lock";
        }
        ::close(ready[0]);
    }
    void end(int signal) {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    }
};

TEST(StoreLock, IsExclusiveAndFreeAgainWhenItsHolderEndsHoweverItEnds) {
    TempDir dir;
    const auto lockFile = StoreLock::fileFor(dir / "prefs.db");
    EXPECT_EQ(lockFile, dir / "prefs.lock");
    {
        StoreLock first(lockFile);
        EXPECT_EQ(first.state(), StoreLock::State::Held) << first.reason();
        // flock() is per open file: a second store in the same process is kept out too.
        EXPECT_EQ(StoreLock(lockFile).state(), StoreLock::State::InUse);
    }
    EXPECT_EQ(StoreLock(lockFile).state(), StoreLock::State::Held) << "released on destruction";

    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "terminated");
        Holder holder(lockFile);
        ASSERT_GT(holder.pid, 0);
        EXPECT_EQ(StoreLock(lockFile).state(), StoreLock::State::InUse);
        holder.end(signal);
        EXPECT_EQ(StoreLock(lockFile).state(), StoreLock::State::Held);
    }
}

TEST(StoreLock, AFolderThatCannotBeLockedIsSaidWhy) {
    TempDir dir;
    const StoreLock lock(dir / "missing" / "prefs.lock");
    EXPECT_EQ(lock.state(), StoreLock::State::Unavailable);
    EXPECT_NE(lock.reason().find("missing/prefs.lock"), std::string::npos) << lock.reason();
}

TEST(StoreLock, AStoreOnAHeldSaveReadsAndWritesNothing) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    auto first = PrefStore::open(file);
    first->setFloat("TotalEarning", 1000);
    ASSERT_TRUE(first->commit());
    EXPECT_FALSE(first->inUseElsewhere());
    {
        LogCapture log;
        auto second = PrefStore::open(file);
        EXPECT_TRUE(second->inUseElsewhere());
        EXPECT_TRUE(second->file().empty());
        EXPECT_FALSE(second->hasKey("TotalEarning")) << "nothing of the held save is read";
        ASSERT_EQ(second->problems().size(), 1u);
        EXPECT_EQ(second->problems()[0].kind, PrefProblem::Kind::InUse);
        EXPECT_TRUE(log.contains("in use by another run")) << log.text();
        second->setFloat("TotalEarning", 1);
        EXPECT_TRUE(second->commit());
    }
    // The second's close did not release the first's lock, nor write to its file.
    EXPECT_EQ(StoreLock(StoreLock::fileFor(file)).state(), StoreLock::State::InUse);
    first->setInt("Lessons", 1);
    ASSERT_TRUE(first->commit());
    first.reset();
    auto reopened = PrefStore::open(file);
    EXPECT_FALSE(reopened->inUseElsewhere()) << "free once the first closed";
    EXPECT_EQ(reopened->getFloat("TotalEarning"), 1000.0f);
    EXPECT_EQ(reopened->getInt("Lessons"), 1);
}

} // namespace
} // namespace kb
