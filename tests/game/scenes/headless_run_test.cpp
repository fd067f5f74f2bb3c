// The kerbside binary itself starts in each scene and runs a short script to the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Skips, and does not fail, when the variable is unset or the binary is absent. Otherwise each
// scene is a fresh process with its own data directory, so nothing saved by one reaches the next.
TEST(HeadlessRun, EachSceneRunsAScriptToTheEnd) {
    const char* bin = std::getenv("KERBSIDE_TEST_BIN");
    const std::filesystem::path exe = bin ? std::filesystem::path(bin) / "kerbside" : "";
    if (!bin || !std::filesystem::exists(exe)) GTEST_SKIP() << "kerbside binary not built";
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kerbside-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "wait.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the binary opens it.
    std::ofstream(script) << "# two seconds of play\nwait 2\n";
    for (const char* scene :
         {"Day", "Car_Parking", "Airport", "License Mode", "Self Creative Mode", "GameOver"}) {
        SCOPED_TRACE(scene);
        const std::string cmd = exe.string() + " --headless --quiet --data-dir '" +
                                (dir / scene).string() + "' --scene '" + scene + "' --script " +
                                script.string() + " > " + (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_NE(status, -1);
        EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
