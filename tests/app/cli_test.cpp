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

struct CliFixture : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        char tmpl[] = "/tmp/kerbside-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // Runs kerbside with arguments; returns the exit status, output in `out`.
    int kerbside(const std::string& args, std::string& out) {
        const char* bin = std::getenv("KERBSIDE_TEST_BIN");
        if (!bin) ADD_FAILURE() << "KERBSIDE_TEST_BIN is not set (run through ctest)";
        const fs::path log = dir / "out.txt";
        const std::string cmd =
            std::string(bin ? bin : ".") + "/kerbside " + args + " > " + log.string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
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

    const fs::path wrong = write("wrong.txt", "set pref int Coins 3\nexpect pref Coins 4\n");
    EXPECT_EQ(kerbside(common() + " --script " + wrong.string(), out), 1);
    EXPECT_NE(out.find("line 2: expect pref Coins 4"), std::string::npos) << out;
    EXPECT_NE(out.find("found 3"), std::string::npos) << out;
}

TEST_F(CliFixture, BadCommandLinesExitTwoSayingWhy) {
    const fs::path config = write("config.json", "{ not json");
    const struct {
        std::string args;
        std::string said;
    } cases[] = {
        {common() + " --date 2024-13-01", "'2024-13-01' is not a date"},
        {common() + " --scene NoSuchScene", "no scene named 'NoSuchScene'"},
        {common() + " --width abc", "--width: 'abc' is not a whole number of pixels from 64"},
        {common() + " --height 20", "--height: '20' is not a whole number of pixels"},
        {common() + " --size 800", "--size: '800' is not WxH"},
        {"--bogus", "--bogus"},
        {common() + " --config " + config.string(), "config.json:1:4: not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(kerbside(c.args, out), 2) << c.args;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
    }
}

// A script run without --data-dir never touches the player's save: it plays in a fresh
// folder each time (so it can run twice) and leaves nothing behind.
TEST_F(CliFixture, AScriptWithoutADataFolderPlaysInAFreshOneEachTime) {
    const fs::path script = write("twice.txt", "expect pref TotalEarning 0\n"
                                               "set pref float TotalEarning 250\n");
    const fs::path home = dir / "home";
    const std::string env =
        "HOME=" + home.string() + " XDG_DATA_HOME= TMPDIR=" + dir.string() + " ";
    for (int run = 0; run < 2; ++run) {
        std::string out;
        const char* bin = std::getenv("KERBSIDE_TEST_BIN");
        ASSERT_NE(bin, nullptr);
        const std::string cmd = env + bin + std::string("/kerbside --headless --quiet --script ") +
                                script.string() + " > " + (dir / "out.txt").string() + " 2>&1";
        EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << "run " << run;
    }
    EXPECT_FALSE(fs::exists(home / ".local" / "share" / "kerbside"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind("kerbside-script-", 0), std::string::npos)
            << entry.path() << " was left behind";
}

// The help lists every scene the game registers, quoted, and the exit statuses.
TEST_F(CliFixture, HelpAndVersionTellWhatARunNeeds) {
    std::string help, refused, version;
    EXPECT_EQ(kerbside("--help", help), 0);
    EXPECT_NE(help.find("Exit status: 0"), std::string::npos) << help;
    EXPECT_EQ(kerbside(common() + " --scene NoSuchScene", refused), 2);
    // The refusal lists the registered scenes, each in quotes.
    const auto list = refused.find("the scenes are:");
    ASSERT_NE(list, std::string::npos) << refused;
    std::string names = refused.substr(list + 15);
    int count = 0;
    for (auto open = names.find('\''); open != std::string::npos; open = names.find('\'', open)) {
        const auto close = names.find('\'', open + 1);
        ASSERT_NE(close, std::string::npos) << names;
        const std::string name = names.substr(open, close - open + 1);
        EXPECT_NE(help.find(name), std::string::npos) << name << " is missing from --help";
        ++count;
        open = close + 1;
    }
    EXPECT_GE(count, 9) << refused;
    EXPECT_EQ(kerbside("--version", version), 0);
    EXPECT_EQ(version.rfind("kerbside ", 0), 0u) << version;
}

TEST_F(CliFixture, AScreenshotThatCannotBeTakenFailsItsLine) {
    const fs::path script =
        write("shot.txt", "frames 1\nscreenshot " + (dir / "a.png").string() + "\n");
    std::string out;
    EXPECT_EQ(kerbside(common() + " --script " + script.string(), out), 1) << out;
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    EXPECT_NE(out.find("windowed edition or --render"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

} // namespace
