// The kerbside binary run as CI and developers run it: exit statuses, messages, and a
// store that outlives the run.

#include "prefs/prefs.h"
#include "prefs/store_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kb::test {
inline std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace kb::test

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

// --state-hash pins a whole seeded run: the last line of standard output, the same on
// every run of the lesson script; a run whose script fails prints it too, and a run
// without the flag prints none.
TEST_F(CliFixture, TheStateHashIsTheLastLineAndTheSameOnEveryRun) {
    const char* bin = std::getenv("KERBSIDE_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    // Standard output alone; the runs play in fresh folders under this test's own.
    auto run = [&](const std::string& args, std::string& lastLine) {
        const fs::path out = dir / "stdout.txt";
        const std::string cmd = "TMPDIR=" + dir.string() + " " + bin + "/kerbside " + args + " > " +
                                out.string() + " 2> " + (dir / "stderr.txt").string();
        const int raw = std::system(cmd.c_str());
        std::istringstream lines(kb::test::readText(out));
        lastLine.clear();
        for (std::string line; std::getline(lines, line);)
            lastLine = line;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string lesson = std::string(KERBSIDE_SOURCE_DIR) + "/tests/e2e/lesson_autopilot.txt";
    std::string first;
    ASSERT_EQ(run("--headless --seed 1 --state-hash --script " + lesson, first), 0);
    ASSERT_EQ(first.size(), std::string("state-hash: ").size() + 16) << first;
    EXPECT_EQ(first.rfind("state-hash: ", 0), 0u) << first;
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 12), std::string::npos) << first;
    for (int again = 0; again < 2; ++again) {
        std::string last;
        EXPECT_EQ(run("--headless --seed 1 --state-hash --script " + lesson, last), 0);
        EXPECT_EQ(last, first) << "run " << again + 2;
    }

    const fs::path wrong = write("wrong.txt", "set pref int Coins 3\nexpect pref Coins 4\n");
    std::string last;
    EXPECT_EQ(run("--headless --state-hash --script " + wrong.string(), last), 1);
    EXPECT_EQ(last.rfind("state-hash: ", 0), 0u) << last;
    EXPECT_EQ(run("--headless --script " + wrong.string(), last), 1);
    EXPECT_EQ(last.find("state-hash"), std::string::npos) << last;
}

// One game per save: a second game on a folder that a running game holds says so and
// exits 1 before touching the store, and the first's coins survive both.
TEST_F(CliFixture, ASecondGameOnAHeldSaveRefusesAndTheFirstKeepsItsCoins) {
    const char* bin = std::getenv("KERBSIDE_TEST_BIN");
    ASSERT_NE(bin, nullptr);
    const fs::path data = dir / "data";
    std::string out;
    ASSERT_EQ(kerbside(common() + " --script " +
                           write("earn.txt", "set pref float TotalEarning 1000\n").string(),
                       out),
              0)
        << out;

    // The first game: a headless run without a script plays until it is stopped.
    const std::string program = std::string(bin) + "/kerbside";
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::execl(program.c_str(), program.c_str(), "--headless", "--quiet", "--data-dir",
                data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the first game holds its lock, looking at the kernel's list of locks rather
    // than trying the lock, which would hold it for a moment and turn the first game away. A
    // loaded machine (the sanitizer build beside other tests) may take seconds to start it.
    auto firstHoldsALock = [first] {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, kind, mode, access, pid;
            fields >> number >> kind >> mode >> access >> pid;
            if (kind == "FLOCK" && pid == std::to_string(first)) return true;
        }
        return false;
    };
    bool held = false;
    for (int i = 0; i < 6000 && !held; ++i) {
        held = firstHoldsALock();
        if (!held) ::usleep(10000);
    }
    EXPECT_TRUE(held) << "the first game did not take its save";

    const fs::path spend = write("spend.txt", "set pref float TotalEarning 5\n");
    EXPECT_EQ(kerbside(common() + " --script " + spend.string(), out), 1) << out;
    EXPECT_NE(out.find("kerbside: THIS SAVE IS IN USE BY ANOTHER KERBSIDE"), std::string::npos)
        << out;

    ::kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(kb::PrefStore::open(data / "prefs.db")->getFloat("TotalEarning"), 1000.0f);
}

// A gameplay scene asked for by name on a fresh save plays in its own mode: no lesson
// description over a car park.
TEST_F(CliFixture, ASceneAskedForByNamePlaysInItsOwnMode) {
    const fs::path script =
        write("scene.txt", "frames 3\n"
                           "expect pref Mode 1\n"
                           "expect active Canvas/LoadingPlusDescription false\n");
    std::string out;
    EXPECT_EQ(kerbside(common() + " --scene Car_Parking --script " + script.string(), out), 0)
        << out;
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

// A save folder the game cannot write to. The player is told once (standard error
// stands in for the screen of a headless run) and plays with the save; a script that
// changes preferences there fails, naming the reason; the save stays as it was; the log
// (when it can be written) heard the store from its first line.
struct CliStoreFixture : CliFixture {
    std::vector<fs::path> mounts; // undone even when a check fails

    void TearDownMounts() {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            if (::umount2(it->c_str(), MNT_DETACH) != 0)
                ADD_FAILURE() << "cannot unmount " << *it << ": " << std::strerror(errno);
        mounts.clear();
    }
    void TearDown() override {
        TearDownMounts();
        CliFixture::TearDown();
    }
};

TEST_F(CliStoreFixture, AStoreThatCannotSaveIsToldOnceAndFailsAScriptThatWrites) {
    struct Case {
        const char* name;
        // Makes the data folder at `data` (a save with Coins 7 is there already); false
        // skips, with the reason in `skip`.
        std::function<bool(const fs::path& data, std::string& skip)> make;
        const char* told;  // the notice, on standard error
        bool readsTheSave; // Coins 7 is read
        bool savesWrites;  // a script's set pref is saved (else the script exits 1)
        bool logged;       // the log file holds the store's own lines
    };
    const Case cases[] = {
        {"a damaged save",
         [](const fs::path& data, std::string&) {
             std::ofstream(data / "prefs.db", std::ios::trunc) << "Coins=7";
             return true;
         },
         "YOUR SAVE WAS DAMAGED; A COPY IS KEPT AT ", false, true, true},
        {"a file for a folder",
         [](const fs::path& data, std::string&) {
             fs::remove_all(data);
             std::ofstream(data) << "not a folder";
             return true;
         },
         "PROGRESS CANNOT BE SAVED: the save folder ", false, false, false},
        {"a read-only folder",
         [this](const fs::path& data, std::string& skip) {
             if (::mount(data.c_str(), data.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                 skip = std::string("mounting is not permitted here: ") + std::strerror(errno);
                 return false;
             }
             mounts.push_back(data);
             if (::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                         nullptr) != 0) {
                 skip =
                     std::string("a read-only remount is not permitted: ") + std::strerror(errno);
                 return false;
             }
             return true;
         },
         "PROGRESS CANNOT BE SAVED: the save folder ", true, false, false},
    };
    const fs::path reads = write("reads.txt", "frames 5\nexpect pref Coins 7\n");
    const fs::path writes = write("writes.txt", "frames 5\nset pref int Coins 9\nframes 2\n");
    const fs::path fresh = write("fresh.txt", "set pref int Coins 7\n");
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        std::string out;
        ASSERT_EQ(kerbside("--headless --quiet --data-dir '" + data.string() + "' --script " +
                               fresh.string(),
                           out),
                  0)
            << out;
        const std::string logBefore = kb::test::readText(data / "kerbside.log");
        if (!c.make(data, skipped)) break;
        const auto count = [](const std::string& text, const std::string& part) {
            int n = 0;
            for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
                ++n;
            return n;
        };
        const std::string args = "--headless --quiet --data-dir '" + data.string() + "' --script ";
        if (c.readsTheSave) {
            EXPECT_EQ(kerbside(args + reads.string(), out), 0) << out;
            EXPECT_EQ(count(out, c.told), 1) << out;
        }
        EXPECT_EQ(kerbside(args + writes.string(), out), c.savesWrites ? 0 : 1) << out;
        EXPECT_EQ(count(out, c.told), 1) << out;
        if (!c.savesWrites) {
            EXPECT_NE(out.find("changes to 1 preference were not saved: the save folder"),
                      std::string::npos)
                << out;
        } else {
            // The notice names the copy, which holds the damaged bytes.
            const auto at = out.find(c.told);
            ASSERT_NE(at, std::string::npos) << out;
            const auto from = at + std::strlen(c.told);
            const fs::path copy = out.substr(from, out.find('\n', from) - from);
            EXPECT_EQ(kb::test::readText(copy), "Coins=7") << copy;
        }
        if (c.logged) {
            const std::string log = kb::test::readText(data / "kerbside.log");
            EXPECT_NE(log.find("is not a readable preference store", logBefore.size()),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find(c.told, logBefore.size()), std::string::npos) << log;
        }
        // Whatever the runs did, the save is as it was.
        TearDownMounts();
        if (c.readsTheSave) {
            EXPECT_EQ(kb::PrefStore::open(data / "prefs.db")->getInt("Coins"), 7);
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

} // namespace
