// The kerbside binary run as CI and developers run it: exit statuses, messages, and a
// store that outlives the run.

#include "prefs/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary directory, writes scripts or config files into it, and runs the
// real program through the shell with its data kept in a subdirectory. Checks then use the exit
// status, the captured output and the files left on disk, so nothing is shared in memory with the
// program under test. Runs within one test share that data directory, so their order matters.
struct CliFixture : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        char tmpl[] = "/tmp/kerbside-cli-XXXXXX";
        // mkdtemp replaces the X's in place, so the template has to be a writable array, and dir
        // is taken from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a run reads it.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Runs kerbside with arguments; returns the exit status, output in `out`.
    int kerbside(const std::string& args, std::string& out) {
        const char* bin = std::getenv("KERBSIDE_TEST_BIN");
        // Records a failure without returning; the command below then falls back to the current
        // directory.
        if (!bin) ADD_FAILURE() << "KERBSIDE_TEST_BIN is not set (run through ctest)";
        const fs::path log = dir / "out.txt";
        // Standard error joins standard output in one log, which each run truncates, so out holds
        // the latest run only.
        const std::string cmd =
            std::string(bin ? bin : ".") + "/kerbside " + args + " > " + log.string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
        // A run ended by a signal has no exit status and gives -1, which matches none of the
        // expected codes.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string common() const {
        return "--headless --quiet --data-dir " + (dir / "data").string();
    }
};

TEST_F(CliFixture, AScriptThatPassesCommitsTheStoreAndExitsZero) {
    const fs::path script = write("ok.txt", "set pref int \"Normal Visit\" 1\n"
                                            "wait 0.25\n"
                                            "expect pref \"Normal Visit\" 1\n"
                                            "set pref float TotalEarning 250\n");
    std::string out;
    EXPECT_EQ(kerbside(common() + " --script " + script.string(), out), 0) << out;
    // Opened after the process has ended, so the values can only come from what it saved.
    auto store = kb::PrefStore::open(dir / "data" / "prefs.db");
    EXPECT_EQ(store->getInt("Normal Visit"), 1);
    EXPECT_EQ(store->getFloat("TotalEarning"), 250.0f); // written on the last line
    EXPECT_TRUE(fs::exists(dir / "data" / "kerbside.log"));
}

TEST_F(CliFixture, AWrongExpectationExitsOneAndABadLineExitsTwo) {
    std::string out;
    const fs::path bad = write("bad.txt", "wait 1\nwiat 2\n");
    EXPECT_EQ(kerbside(common() + " --script " + bad.string(), out), 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown command 'wiat'"), std::string::npos) << out;
    // Refused before the run: nothing was started, so no store was written.
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db"));

    // Same data directory as above, so the check for an absent store has to come before this
    // script runs.
    const fs::path wrong = write("wrong.txt", "set pref int Coins 3\nexpect pref Coins 4\n");
    EXPECT_EQ(kerbside(common() + " --script " + wrong.string(), out), 1);
    EXPECT_NE(out.find("line 2: expect pref Coins 4"), std::string::npos) << out;
    EXPECT_NE(out.find("found 3"), std::string::npos) << out;
}

TEST_F(CliFixture, BadCommandLinesExitTwo) {
    std::string out;
    EXPECT_EQ(kerbside(common() + " --date 2024-13-01", out), 2);
    EXPECT_NE(out.find("not a date"), std::string::npos) << out;
    EXPECT_EQ(kerbside(common() + " --scene NoSuchScene", out), 2);
    EXPECT_NE(out.find("NoSuchScene"), std::string::npos) << out;
    // Leaves out the common options; the unknown one alone must give status 2.
    EXPECT_EQ(kerbside("--bogus", out), 2);
    const fs::path config = write("config.json", "{ not json");
    EXPECT_EQ(kerbside(common() + " --config " + config.string(), out), 2);
    EXPECT_NE(out.find("not a JSON object"), std::string::npos) << out;
}

TEST_F(CliFixture, ScreenshotSaysItNeedsTheWindowedEdition) {
    const fs::path script = write("shot.txt", "screenshot " + (dir / "a.png").string() + "\n");
    std::string out;
    // The script still passes: the screenshot command prints a message and creates no picture.
    EXPECT_EQ(kerbside(common() + " --script " + script.string(), out), 0) << out;
    EXPECT_NE(out.find("windowed edition"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

} // namespace
