// The store across process ends: a clean exit keeps every write, a writer killed in
// the middle of its frames keeps every frame it had committed, in a file that opens
// cleanly, and a store killed while its file is being made opens as fresh or complete.

#include "prefs/prefs.h"

#include "core/log.h"
#include "platform/prefs/prefs_test_util.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kb {
namespace {

using test::TempDir;

constexpr int kKeys = 8;

std::string frameKey(int k) {
    return "Frame.Value." + std::to_string(k);
}

// What a frame writes: every key carries the frame number, so a half-applied frame shows.
void writeFrame(PrefStore& store, int frame) {
    for (int k = 0; k < kKeys; ++k)
        store.setInt(frameKey(k), frame * 100 + k);
    store.setFloat("Frame.Progress", float(frame) * 0.5f);
    store.setString("Frame.Name", "frame " + std::to_string(frame));
}

// The frame whose values the store holds; fails the test if the keys disagree.
int committedFrame(const PrefStore& store) {
    const int frame = store.getInt(frameKey(0)) / 100;
    for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(store.getInt(frameKey(k)), frame * 100 + k) << k;
    EXPECT_EQ(store.getFloat("Frame.Progress"), float(frame) * 0.5f);
    EXPECT_EQ(store.getString("Frame.Name"), "frame " + std::to_string(frame));
    return frame;
}

TEST(PrefStoreProcess, ValuesSurviveAProcessExit) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = PrefStore::open(file);
        writeFrame(*store, 7); // no commit: closing the store must save it
        store.reset();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(committedFrame(*PrefStore::open(file)), 7);
}

TEST(PrefStoreProcess, AKilledWriterKeepsEveryFrameItCommitted) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    int next = 1;
    // Several kills on the same file: each child first recovers what the last one left.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Log::setEcho(false);
            auto store = PrefStore::open(file);
            for (int frame = next; frame < next + 1000000; ++frame) {
                writeFrame(*store, frame);
                if (!store->commit()) ::_exit(3);
                // Reported only once committed: the parent may count on it.
                if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(4);
            }
            ::_exit(5);
        }
        ::close(fds[1]);
        const int killAfter = next + 100 + round * 37;
        int reported = 0, frame = 0;
        while (reported < killAfter && ::read(fds[0], &frame, sizeof frame) == sizeof frame)
            reported = frame;
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &frame, sizeof frame) == sizeof frame)
            reported = frame;
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        ASSERT_GE(reported, killAfter);

        LogCapture log;
        auto store = PrefStore::open(file);
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
        EXPECT_TRUE(dir.namesStartingWith("prefs.db.corrupt").empty());
        // The frame after the last report may have committed before the kill landed.
        const int committed = committedFrame(*store);
        EXPECT_TRUE(committed == reported || committed == reported + 1)
            << "committed " << committed << ", last reported " << reported;
        next = committed + 1;
    }
}

// A child makes fresh stores one after another (each with one committed value) and is
// killed at a different moment each round, so that some kills land inside the making of
// a file. Every file left behind must open without an error and hold nothing or the value.
TEST(PrefStoreProcess, AStoreKilledWhileItsFileIsMadeOpensFreshOrComplete) {
    TempDir dir;
    constexpr int kStoresPerChild = 400;
    // From the child's start, spread over its first few stores (each takes a few syncs:
    // milliseconds on a real disk, microseconds on a RAM disk).
    const int killAfterMicroseconds[] = {0,     300,   1100,  3000,  6500,
                                         11000, 17000, 24000, 33000, 45000};
    int files = 0;
    for (int round = 0; round < int(std::size(killAfterMicroseconds)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto folder = dir / ("round-" + std::to_string(round));
        std::filesystem::create_directories(folder);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Log::setEcho(false);
            if (::write(fds[1], "go", 2) != 2) ::_exit(4);
            for (int i = 0; i < kStoresPerChild; ++i) {
                auto store = PrefStore::open(folder / ("s" + std::to_string(i) + ".db"));
                store->setInt("Made", 1);
                if (!store->commit()) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        char go[2];
        ASSERT_EQ(::read(fds[0], go, 2), 2);
        ::close(fds[0]);
        ::usleep(useconds_t(killAfterMicroseconds[round]));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;

        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto& file = entry.path();
            if (file.extension() != ".db") continue;
            SCOPED_TRACE(file.filename().string());
            ++files;
            LogCapture log;
            auto store = PrefStore::open(file);
            EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
            EXPECT_TRUE(store->problems().empty());
            EXPECT_TRUE(!store->hasKey("Made") || store->getInt("Made") == 1);
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    // The kills landed while files were being made, not all before the first.
    EXPECT_GT(files, int(std::size(killAfterMicroseconds))) << files << " files";
}

} // namespace
} // namespace kb
