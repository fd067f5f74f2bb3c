// The kerbside binary on a data folder with a broken level file: --check-data and every
// script that reaches the refused scene exit 1 naming the file, line, column and reason,
// so that a broken file can never pass as a good run.

#include "support/data_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct BrokenDayCli : ::testing::Test {
    std::optional<kb::test::DataCopy> data;
    std::string message; // the DataError the game must report

    void SetUp() override {
        data.emplace(std::initializer_list<const char*>{
            "cars.json", "earnings.json", "daily_rewards.json", "lessons.json", "level_maps.json",
            "levels/day.json", "levels/parking.json", "levels/license.json", "ad_units.json"});
        // The ':' after "levels" goes: the parser stops at the '[' that follows.
        std::string text = readText(data->dir() / "levels/day.json");
        const std::size_t key = text.find("\"levels\":");
        ASSERT_NE(key, std::string::npos);
        text.erase(key + 8, 1);
        data->write("levels/day.json", text);
        const std::size_t at = text.find('[', key);
        const auto line = std::count(text.begin(), text.begin() + long(at), '\n') + 1;
        const std::size_t column = at - text.rfind('\n', at);
        message = (data->dir() / "levels/day.json").string() + ":" + std::to_string(line) + ":" +
                  std::to_string(column) + ": not valid JSON: syntax error";
    }
    void TearDown() override { data.reset(); }

    // Runs kerbside (KERBSIDE_DATA is the broken copy); the exit status, output in `out`.
    int kerbside(const std::string& args, const std::string& script, std::string& out) {
        const char* bin = std::getenv("KERBSIDE_TEST_BIN");
        if (!bin) ADD_FAILURE() << "KERBSIDE_TEST_BIN is not set (run through ctest)";
        const fs::path scriptFile = data->dir() / "script.txt";
        const fs::path log = data->dir() / "out.txt";
        std::ofstream(scriptFile) << script;
        std::string cmd = std::string(bin ? bin : ".") + "/kerbside " + args;
        if (!script.empty())
            cmd += " --headless --quiet --data-dir " + (data->dir() / "store").string() +
                   " --script " + scriptFile.string();
        const int raw = std::system((cmd + " > " + log.string() + " 2>&1").c_str());
        out = readText(log);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_F(BrokenDayCli, EveryWayToTheRefusedSceneExitsOneNamingTheFault) {
    struct Run {
        const char* what;
        std::string args;
        std::string script;
        const char* said; // besides the message
    };
    const Run runs[] = {
        {"the data check", "--check-data", "", "1 problem in the data of"},
        {"a script that loads it", "", "load Day\nexpect scene Day\n", "scene 'Day' was refused: "},
        {"a start in it", "--scene Day", "frames 1\n", "the game's data was refused"},
        {"a script that never reaches it", "", "frames 1\n", "scene 'Day' was refused: "},
        {"the garage's lesson map", "",
         "set pref int privacy 1\n"
         "load Garage_Baked\n"
         "wait 1.5\n"
         "tap Canvas/SelectVehiclePanel/PlayButton\n"
         "tap Canvas/ModeSelectionPanel/LessonMode\n"
         "wait 2\n"
         "tap Canvas/LessonPanel/Viewport/Content/Level1/Blue\n"
         "tap Canvas/LessonPanel/Drive\n"
         "until scene Lessons_Cutscene 20\n"
         "until scene \"Data Error\" 30\n",
         "scene 'Day' was refused: "},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        std::string out;
        EXPECT_EQ(kerbside(r.args, r.script, out), 1) << out;
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_NE(out.find(r.said), std::string::npos) << out;
    }
}

} // namespace
