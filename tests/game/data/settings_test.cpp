// The --config settings file: values are read, and a file that cannot be used is refused with
// the place and the reason, keeping every default.

#include "data/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kb {
namespace {

namespace fs = std::filesystem;

fs::path writeConfig(const std::string& name, const std::string& text) {
    const fs::path file =
        fs::temp_directory_path() / ("kb-settings-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(file) << text;
    return file;
}

TEST(SettingsFile, ReadsItsValuesAndKeepsDefaultsForTheRest) {
    const fs::path file = writeConfig("good.json", R"({"platform": "Linux", "reachability": "none",
        "remoteConfigUrl": "file:///tmp/remote.json", "ads": {"fill": 1}})");
    Settings s;
    DataError error;
    ASSERT_TRUE(loadSettings(file, s, error)) << error.message();
    EXPECT_EQ(s.platform, "Linux");
    EXPECT_EQ(s.reachability, "none");
    EXPECT_EQ(s.remoteConfigUrl, "file:///tmp/remote.json");
    EXPECT_EQ(s.applicationId, Settings{}.applicationId);
    fs::remove(file);
}

TEST(SettingsFile, AFileThatCannotBeUsedIsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file at all
        int line, column;
        const char* reasonStart;
    };
    const Case cases[] = {
        {"missing", nullptr, 0, 0, "cannot be read"},
        {"syntax", "{\n  \"platform\" \"Linux\"\n}", 2, 20, "not valid JSON: syntax error"},
        {"array", "[1, 2]", 0, 0, "must be a JSON object"},
    };
    for (const Case& c : cases) {
        const fs::path file = c.text ? writeConfig(c.name, c.text)
                                     : fs::temp_directory_path() / "kb-settings-none.json";
        Settings s;
        s.platform = "changed";
        DataError error;
        EXPECT_FALSE(loadSettings(file, s, error)) << c.name;
        EXPECT_EQ(error.file, file.string()) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_EQ(error.reason.rfind(c.reasonStart, 0), 0u) << c.name << ": " << error.reason;
        EXPECT_EQ(s.platform, Settings{}.platform) << c.name;
        if (c.text) fs::remove(file);
    }
}

} // namespace
} // namespace kb
