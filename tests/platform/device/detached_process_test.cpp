// Starting a helper program: its argument is one literal word (no shell), and the child
// is reaped so no zombie is left.

#include "core/log.h"
#include "device/detached_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace kb;
namespace fs = std::filesystem;

namespace {

// The process entry disappears once the child was reaped; a zombie keeps it. The
// deadline only guards against a hang.
bool reapedSoon(int pid) {
    const fs::path entry = "/proc/" + std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::exists(entry)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(DetachedProcess, ArgumentIsPassedLiterallyAndTheChildIsReaped) {
    const fs::path dir =
        fs::temp_directory_path() / ("kerbside-spawn-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Through a shell this would make two files, "a" and "b".
    const std::string argument = (dir / "a;touch b").string();

    const int pid = launchDetached("touch", argument);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(reapedSoon(pid)) << "the child must not stay a zombie";
    EXPECT_TRUE(fs::exists(dir / "a;touch b"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(fs::exists("b"));
    fs::remove_all(dir);
}

TEST(DetachedProcess, AMissingProgramIsReportedNotStarted) {
    LogCapture log;
    EXPECT_EQ(launchDetached("kerbside-no-such-program", "https://x"), -1);
    EXPECT_TRUE(log.contains("could not start kerbside-no-such-program")) << log.text();
}

} // namespace
