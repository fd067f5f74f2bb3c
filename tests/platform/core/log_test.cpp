// The log's outputs stay bounded: the file rotates at its limit and repeated lines fold
// into a count, on stderr and in the file, while a LogCapture still sees every line.

#include "core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kb;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct LogFileTest : ::testing::Test {
    fs::path dir;
    fs::path file;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kb-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "kerbside.log";
    }
    void TearDown() override {
        Log::detachFile();
        Log::setFileLimit(Log::kDefaultFileLimit);
        fs::remove_all(dir);
    }
    void attach() {
        std::string error;
        ASSERT_TRUE(Log::attachFile(file, error)) << error;
    }
};

TEST_F(LogFileTest, TheFileRotatesAtItsLimitKeepingOneOldFile) {
    LogCapture quiet;
    Log::setFileLimit(1000);
    attach();
    for (int i = 0; i < 300; ++i) // "info: line 123\n": about 4500 bytes in all
        Log::info("line " + std::to_string(i));
    Log::detachFile();

    const std::string now = readText(file), old = readText(dir / "kerbside.log.1");
    EXPECT_LE(now.size(), 1000u);
    EXPECT_GT(old.size(), 1000u - 16) << "rotated only when the next line would not fit";
    EXPECT_LE(old.size(), 1000u);
    EXPECT_FALSE(fs::exists(dir / "kerbside.log.2"));
    EXPECT_EQ(old.find("info: line 0\n"), std::string::npos) << "older files are not kept";
    // Nothing lost across the rotation: the old file ends with the line before the new one's first.
    const int first = std::stoi(now.substr(now.find("line ") + 5));
    EXPECT_EQ(old.substr(old.rfind("info: ")), "info: line " + std::to_string(first - 1) + "\n");
    EXPECT_EQ(now.substr(now.rfind("info: ")), "info: line 299\n");
}

// The bytes of an earlier run count: a file near its limit rotates at this run's first line.
TEST_F(LogFileTest, AnEarlierRunsBytesCountTowardsTheLimit) {
    LogCapture quiet;
    const std::string earlier(990, 'e');
    std::ofstream(file, std::ios::binary) << earlier;
    Log::setFileLimit(1000);
    attach();
    Log::info("this run");
    Log::detachFile();
    EXPECT_EQ(readText(dir / "kerbside.log.1"), earlier);
    EXPECT_EQ(readText(file), "info: this run\n");
}

// Each step writes `text` `times` times, echoed (Log::write) or only recorded (Log::record).
struct Step {
    LogLevel level;
    const char* text;
    int times;
    bool echoed = true;
};

TEST_F(LogFileTest, RepeatedLinesFoldOnStderrAndInTheFile) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string file;   // after the steps and the file's detaching
        std::string echoed; // on stderr, after the steps and Log::flush
    };
    const Case cases[] = {
        {"770 identical lines, then another",
         {{LogLevel::Error, "store failed", 770}, {LogLevel::Info, "another", 1}},
         "error: store failed\nerror: … repeated 769 times\ninfo: another\n",
         "[error] store failed\n[error] … repeated 769 times\n[info] another\n"},
        {"a fold ends when the file is detached",
         {{LogLevel::Warning, "slow", 3}},
         "warning: slow\nwarning: … repeated 2 times\n",
         "[warning] slow\n[warning] … repeated 2 times\n"},
        {"a single repeat is the line again",
         {{LogLevel::Info, "twice", 2}, {LogLevel::Info, "then", 1}},
         "info: twice\ninfo: twice\ninfo: then\n",
         "[info] twice\n[info] twice\n[info] then\n"},
        {"the same text at another level is another line",
         {{LogLevel::Info, "x", 1}, {LogLevel::Warning, "x", 1}},
         "info: x\nwarning: x\n",
         "[info] x\n[warning] x\n"},
        {"after a fold the line starts again",
         {{LogLevel::Info, "a", 3}, {LogLevel::Info, "b", 1}, {LogLevel::Info, "a", 1}},
         "info: a\ninfo: … repeated 2 times\ninfo: b\ninfo: a\n",
         "[info] a\n[info] … repeated 2 times\n[info] b\n[info] a\n"},
        {"recorded lines fold in the file; stderr folds what it was shown",
         {{LogLevel::Info, "shown", 2},
          {LogLevel::Info, "kept", 4, false},
          {LogLevel::Info, "shown", 1}},
         "info: shown\ninfo: shown\ninfo: kept\ninfo: … repeated 3 times\ninfo: shown\n",
         "[info] shown\n[info] … repeated 2 times\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        int lines = 0;
        std::string echoed;
        {
            LogCapture capture;
            Log::setEcho(true);
            Log::resetErrorCount();
            attach();
            testing::internal::CaptureStderr();
            for (const Step& s : c.steps)
                for (int i = 0; i < s.times; ++i) {
                    if (s.echoed)
                        Log::write(s.level, s.text);
                    else
                        Log::record(s.level, s.text);
                    ++lines;
                }
            Log::detachFile();
            Log::flush();
            echoed = testing::internal::GetCapturedStderr();
            // Tests count what was said: the capture sees every line, folded or not.
            EXPECT_EQ(capture.count(LogLevel::Info) + capture.count(LogLevel::Warning) +
                          capture.count(LogLevel::Error),
                      lines);
            EXPECT_EQ(Log::errorCount(), capture.count(LogLevel::Error));
        }
        EXPECT_EQ(readText(file), c.file);
        EXPECT_EQ(echoed, c.echoed);
    }
}

} // namespace
