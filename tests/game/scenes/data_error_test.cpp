// Data a player can read: a gameplay scene whose files were refused is never entered; every
// way into it shows the "Data Error" scene with the file, the place and the reason, and
// the data check names the same problem. Broken copies of data/ stand in for a designer's
// mistakes.

#include "scene_run.h"
#include "support/data_copy.h"

#include "flow/loading_panel.h"
#include "scenes/data_error_scene.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

using namespace kb;
using Json = nlohmann::json;

namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unwrapped(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// "line:column" (1-based) of byte `at` of `text`.
std::string placeOf(const std::string& text, std::size_t at) {
    const std::size_t lineStart = text.rfind('\n', at - 1);
    const auto line = std::count(text.begin(), text.begin() + long(at), '\n') + 1;
    const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
    return std::to_string(line) + ":" + std::to_string(column);
}

constexpr std::initializer_list<const char*> kAllData = {
    "cars.json",           "earnings.json",       "daily_rewards.json",
    "lessons.json",        "level_maps.json",     "levels/day.json",
    "levels/parking.json", "levels/license.json", "ad_units.json"};

struct DataErrors : test::SceneRun {
    std::optional<test::DataCopy> data;

    DataErrors() : SceneRun(false) {}
    void SetUp() override { data.emplace(kAllData); }
    void TearDown() override { data.reset(); }

    std::string file(const char* relative) const { return (data->dir() / relative).string(); }
    std::string shownText(const char* path) const {
        const GameObject* o = engine.find(std::string("Canvas/DataErrorPanel/") + path);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "(no " + std::string(path) + ")";
    }
    // Edits the copy of `relative` as JSON and writes it back.
    void editJson(const char* relative, const std::function<void(Json&)>& edit) {
        Json j = Json::parse(readText(file(relative)), nullptr, true, true);
        edit(j);
        data->write(relative, j.dump(2));
    }
};

struct Broken {
    const char* what;
    // Spoils the copy; returns the message the game must give (DataError::message()).
    std::function<std::string(DataErrors&)> spoil;
    const char* scene;     // a scene it keeps out; null: every scene registers
    const char* panelFile; // the panel's file line, after the data folder
};

const Broken kBroken[] = {
    {"syntax error",
     [](DataErrors& t) {
         std::string text = readText(t.file("levels/day.json"));
         const std::size_t key = text.find("\"levels\":");
         text.erase(key + 8, 1); // the ':' after "levels"
         t.data->write("levels/day.json", text);
         return t.file("levels/day.json") + ":" + placeOf(text, text.find('[', key)) +
                ": not valid JSON: syntax error while parsing object separator - "
                "unexpected '['; expected ':'";
     },
     "Day", "levels/day.json:"},
    {"wrong type",
     [](DataErrors& t) {
         t.editJson("levels/parking.json", [](Json& j) { j["mode"] = "one"; });
         return t.file("levels/parking.json") +
                ": mode: wrong type: expected a whole number, found a string";
     },
     "Airport", "levels/parking.json"},
    {"missing field",
     [](DataErrors& t) {
         t.editJson("levels/license.json",
                    [](Json& j) { j["levels"][3]["boxes"][0].erase("kind"); });
         return t.file("levels/license.json") + ": levels[3].boxes[0].kind: missing field";
     },
     "License Mode", "levels/license.json"},
    {"missing file",
     [](DataErrors& t) {
         std::filesystem::remove(t.data->dir() / "cars.json");
         return t.file("cars.json") + ": cannot be read";
     },
     "Car_Parking", "cars.json"},
    {"a start off the road (the data check only)",
     [](DataErrors& t) {
         t.editJson("levels/license.json", [](Json& j) {
             j["levels"][2]["start"]["position"] = {900, 0, 900};
         });
         return t.file("levels/license.json") +
                ": levels[2].start: the start at (900.0, 900.0) is off every road surface of "
                "License Mode";
     },
     nullptr, nullptr},
    {"a map button without its level (the data check only)",
     [](DataErrors& t) {
         t.editJson("levels/license.json", [](Json& j) { j["levels"].erase(19); });
         return t.file("level_maps.json") + ": license[19]: map button 19 of 20 has no level in " +
                t.file("levels/license.json") + " (it holds 19 levels)";
     },
     nullptr, nullptr},
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.what;
}

// Each case in an engine of its own: registration only adds scenes.
struct BrokenData : DataErrors, ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenData, IsShownInPlaceOfItsSceneAndNamedByTheDataCheck) {
    const Broken& c = GetParam();
    {
        const std::string message = c.spoil(*this);

        std::ostringstream checked;
        EXPECT_EQ(printDataCheck(checked), 1);
        EXPECT_NE(checked.str().find(message + "\n"), std::string::npos) << checked.str();

        registerGameScenes(engine);
        engine.registerScene("Garage_Baked", [](Scene&) {});
        if (!c.scene) {
            EXPECT_TRUE(refusedScenes().empty());
            return;
        }
        EXPECT_TRUE(log.contains(message)) << log.text(); // with its line and column
        EXPECT_FALSE(engine.hasScene(c.scene));
        ASSERT_NE(sceneRefusal(c.scene), nullptr);
        EXPECT_EQ(sceneRefusal(c.scene)->message(), message);

        // Asked for by name, as the loading panel, the result screen and --scene do.
        ASSERT_TRUE(engine.loadSceneNow("Garage_Baked"));
        EXPECT_TRUE(engine.loadScene(c.scene));
        frame();
        ASSERT_EQ(sceneName(), kDataErrorScene);
        EXPECT_EQ(shownText("Title"), kDataErrorTitle);
        EXPECT_NE(shownText("Scene").find(c.scene), std::string::npos);
        EXPECT_EQ(unwrapped(shownText("File")) + ": " + unwrapped(shownText("Reason")), message);
        EXPECT_NE(unwrapped(shownText("File")).find(c.panelFile), std::string::npos);
        for (const char* text : {"File", "Reason"}) {
            std::istringstream lines(shownText(text));
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 70u) << line;
        }
        ASSERT_FALSE(dataErrorsShown().empty());
        EXPECT_EQ(dataErrorsShown().back().scene, c.scene);

        // BACK leads to the garage.
        GameObject* back = engine.find("Canvas/DataErrorPanel/Back");
        ASSERT_NE(back, nullptr);
        back->getComponent<Button>()->onClick.invoke();
        frame();
        EXPECT_EQ(sceneName(), "Garage_Baked");
    }
}

INSTANTIATE_TEST_SUITE_P(DataErrors, BrokenData, ::testing::ValuesIn(kBroken),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p && *p != '('; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(DataErrors, TheShippedDataPassesTheDataCheck) {
    std::ostringstream checked;
    EXPECT_EQ(printDataCheck(checked), 0) << checked.str();
    EXPECT_NE(checked.str().find("9 files of"), std::string::npos) << checked.str();
}

// The result screen's restart of a level whose scene was refused reaches the panel too.
TEST_F(DataErrors, ARestartIntoARefusedSceneShowsThePanel) {
    editJson("levels/parking.json",
             [](Json& j) { j["levels"][0]["boxes"][0]["kind"] = "diagonal"; });
    registerGameScenes(engine);
    ASSERT_FALSE(engine.hasScene("Car_Parking"));
    store->setFloat(keys::Mode, 1);
    store->setFloat(keys::SelectedLevel, 0);
    store->setInt(keys::GameStatus, 1);
    ASSERT_TRUE(engine.loadSceneNow("GameOver"));
    frame();
    GameObject* restart = engine.find("ResultCanvas/VictoryLosePanel/LoseBG/Restart");
    ASSERT_NE(restart, nullptr);
    restart->getComponent<Button>()->onClick.invoke();
    frame();
    EXPECT_EQ(sceneName(), kDataErrorScene);
    EXPECT_NE(unwrapped(shownText("Reason")).find("levels[0].boxes[0].kind"), std::string::npos)
        << shownText("Reason");
}

// A loading bar that stayed full shows the panel with what it waited for; one whose
// scene was refused shows that scene's fault.
TEST_F(DataErrors, AStuckLoadingBarShowsThePanelWithWhatItWaitedFor) {
    std::filesystem::remove(data->dir() / "levels/license.json");
    registerGameScenes(engine);
    ASSERT_TRUE(LoadingPanel::loadingStuck);
    struct Stuck {
        const char* scene;
        const char* file;
        const char* reason;
    };
    for (const Stuck& c : {Stuck{"", "no data file was named", "the bar was full"},
                           Stuck{"License Mode", "levels/license.json", "cannot be read"}}) {
        SCOPED_TRACE(c.scene);
        LoadingPanel::loadingStuck(engine, c.scene, "the bar was full");
        frame();
        ASSERT_EQ(sceneName(), kDataErrorScene);
        EXPECT_NE(unwrapped(shownText("File")).find(c.file), std::string::npos);
        EXPECT_EQ(unwrapped(shownText("Reason")), c.reason);
    }
}

// A fault too long for its box keeps what a designer needs: the end of the path (the file
// and the place in it) and the start of the reason, within the box's lines.
TEST_F(DataErrors, ALongFaultKeepsTheFileNameAndPlaceInsideItsBox) {
    std::string folders, reason;
    for (int i = 0; i < 12; ++i)
        folders += "/a-folder-of-some-length-" + std::to_string(i);
    for (int i = 0; i < 90; ++i)
        reason += "Tree" + std::to_string(i) + " ";
    const DataError error{folders + "/levels/day.json", "levels[1].obstacles[0].tag", reason, 139,
                          93};
    engine.registerScene("Shown", [&](Scene& s) { buildDataErrorScene(s, "Day", error); });
    ASSERT_TRUE(engine.loadSceneNow("Shown"));
    const std::string file = shownText("File"), shown = shownText("Reason");
    EXPECT_LE(std::count(file.begin(), file.end(), '\n'), 2) << file;
    EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 5) << shown;
    EXPECT_TRUE(unwrapped(file).ends_with("/levels/day.json:139:93")) << file;
    EXPECT_TRUE(unwrapped(shown).starts_with("levels[1].obstacles[0].tag: Tree0 Tree1"));
    EXPECT_TRUE(shown.ends_with("(the rest is in the log)")) << shown;
}

TEST(DataErrorText, WrapsOnlyByInsertingBreaks) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"not valid JSON here", 10, "not valid \nJSON here"},
        {"/a/long/path/file.json", 9, "/a/long/\npath/\nfile.json"},
        {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
        {"ab cdefghijkl", 5, "ab \ncdefg\nhijkl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string w = wrapText(c.text, c.columns);
        EXPECT_EQ(w, c.wrapped);
        EXPECT_EQ(unwrapped(w), c.text);
    }
}

} // namespace
