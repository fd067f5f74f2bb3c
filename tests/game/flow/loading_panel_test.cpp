// The loading panel: the routing table, the description dialogue before a lesson chosen in
// the garage, the bar, and the description in a gameplay scene.

#include "flow/loading_panel.h"
#include "game/flow/flow_fixture.h"
#include "scenes/flow_scene_builders.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

#include <map>
#include <vector>

namespace kb {
namespace {

using Env = LevelEnvironment;

// Level maps of the test: lessons 0..14 with level 12 at night, parking levels by index.
struct Maps {
    // A level without an entry has no environment at all, which is different from one whose
    // environment fits no route.
    std::map<int, Env> lessons;
    std::map<int, Env> parking;
};

struct LoadingPanelTest : test::FlowFixture {
    Maps maps;
    LoadingPanel* panel = nullptr;

    LoadingPanelTest() {
        for (int i = 0; i < 15; ++i)
            maps.lessons[i] = Env::DAY;
        maps.lessons[12] = Env::NIGHT;
        maps.lessons[13] = Env::airport; // bad level data: matches no row
        maps.parking = {{0, Env::openArea}, {1, Env::airport}, {2, Env::DAY}, {3, Env::NIGHT}};
        LoadingPanel::levelEnvironment = [this](int mode, int level) -> std::optional<Env> {
            const auto& m = mode == 0 ? maps.lessons : maps.parking;
            auto it = m.find(level);
            if (it == m.end()) return std::nullopt;
            return it->second;
        };
        for (const char* name : {"Day", "Car_Parking", "Lessons_Cutscene"})
            engine.registerScene(name, [](Scene&) {});
    }
    ~LoadingPanelTest() override {
        LoadingPanel::levelEnvironment = nullptr;
        LoadingPanel::loadingStuck = nullptr;
    }

    // Mode and level are stored as floats, so tests can pass fractions such as 3.7, while the
    // garage flag is an integer.
    void setPlay(float mode, float level, int fromGarage = 1) {
        prefs().setFloat(keys::Mode, mode);
        prefs().setFloat(keys::SelectedLevel, level);
        prefs().setInt(keys::IsFromGarage, fromGarage);
    }

    // A scene with one loading panel, as the garage and the gameplay scenes hold it.
    void loadPanelScene(const std::string& name) {
        // Each load runs the builder again and points panel at the new object, so a test may load
        // the same scene several times but must not keep an older pointer.
        engine.registerScene(name, [this](Scene& s) {
            GameObject& root = s.createObject("Panel");
            panel = &root.addComponent<LoadingPanel>();
            // Fifteen signs match lessons 0 to 14. All start hidden, so a visible one was switched
            // on by the panel.
            for (int i = 0; i < 15; ++i) {
                GameObject& sign = s.createObject("Sign" + std::to_string(i), &root);
                sign.setActive(false);
                panel->trafficSigns.push_back(&sign);
                panel->trafficSignName.push_back("Sign name " + std::to_string(i));
                panel->trafficSignDescription.push_back("About sign " + std::to_string(i));
            }
            panel->levelNumber = &s.createObject("LevelNumber", &root).addComponent<Text>();
            panel->description = &s.createObject("Description", &root).addComponent<Text>();
            panel->trafficSignNameText = &s.createObject("Name", &root).addComponent<Text>();
            panel->dialouge = &s.createObject("Dialouge", &root);
            panel->dialouge->setActive(false);
            panel->loadingBar = &s.createObject("LoadingBar", &root);
            panel->loadingBar->setActive(false);
            panel->okButton = &s.createObject("OK", &root).addComponent<Button>();
            // The fill, the percentage and the slider are children of the hidden bar and so appear
            // together with it.
            panel->fill = &s.createObject("Fill", panel->loadingBar).addComponent<Image>();
            panel->fill->fillAmount = 0.6f; // emptied by startLoading
            panel->fillPercentage =
                &s.createObject("Percent", panel->loadingBar).addComponent<Text>();
            panel->slider = &s.createObject("Slider", panel->loadingBar).addComponent<Slider>();
        });
        ASSERT_TRUE(engine.loadSceneNow(name));
        step(); // scene start
        ASSERT_NE(panel, nullptr);
    }
    bool okShown() const { return panel->okButton->gameObject().activeSelf(); }
};

// The mode is a float because stored modes are, which lets the table check fractions: 1.7 acts as
// 1 and 3.9 as 3.
struct RouteCase {
    float mode;
    int level;
    const char* scene;
    const char* expected; // "" : no row matches
};

TEST_F(LoadingPanelTest, RoutingTable) {
    const std::vector<RouteCase> cases = {
        // Lessons chosen in the garage: cutscene levels 0..9 except 5 pass the cutscene.
        {0, 0, "Garage_Baked", "Lessons_Cutscene"},
        {0, 3, "Garage_Baked", "Lessons_Cutscene"},
        {0, 4, "Garage_Baked", "Lessons_Cutscene"},
        {0, 6, "Garage_Baked", "Lessons_Cutscene"},
        {0, 9, "Garage_Baked", "Lessons_Cutscene"},
        {0, 5, "Garage_Baked", "Day"},
        {0, 10, "Garage_Baked", "Day"},
        {0, 12, "Garage_Baked", "Day"}, // night levels play in "Day" too
        {0, 13, "Garage_Baked", ""},    // a lesson at the airport matches no row
        // The cutscene scene always goes on into the lesson.
        {0, 3, "Lessons_Cutscene", "Day"},
        {0, 13, "Lessons_Cutscene", "Day"},
        // Parking by environment.
        {1, 0, "Garage_Baked", "Car_Parking"},
        {1, 1, "Garage_Baked", "Car_Parking"},
        {1, 2, "Garage_Baked", ""},
        {1, 3, "Garage_Baked", ""},
        {1.7f, 1, "Garage_Baked", "Car_Parking"}, // the mode truncates
        {3, 4, "Garage_Baked", "License Mode"},
        {3.9f, 19, "Garage_Baked", "License Mode"},
        {3, 0, "Lessons_Cutscene", "License Mode"}, // only lessons pass the cutscene
        {2, 4, "Garage_Baked", "Self Creative Mode"},
        {2, 29, "Day", "Self Creative Mode"},
        {7, 0, "Garage_Baked", "Self Creative Mode"},
        {-1, 0, "Garage_Baked", "Self Creative Mode"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " level " << c.level << " in " << c.scene);
        // Routing is a static function of mode, level and current scene, so the whole table runs
        // without loading a scene or creating a panel.
        EXPECT_EQ(LoadingPanel::routeFor(c.mode, c.level, c.scene), c.expected);
    }
}

// Parking level 0 routes to "Car_Parking" in the table above; with no hook the same call gives an
// empty name. Lesson 3 still gets its route, because the cutscene row needs no environment.
TEST_F(LoadingPanelTest, UnknownEnvironmentLoadsNothingAndSaysSo) {
    LoadingPanel::levelEnvironment = nullptr;
    EXPECT_EQ(LoadingPanel::routeFor(1, 0, "Garage_Baked"), "");
    EXPECT_TRUE(log.contains("no level maps"));
    EXPECT_EQ(LoadingPanel::routeFor(0, 3, "Garage_Baked"), "Lessons_Cutscene");
}

// Level 5 lies among the cutscene levels but is not one, so the panel waits for OK instead of
// starting the bar by itself.
TEST_F(LoadingPanelTest, LessonFiveFromTheGarageShowsItsDescriptionThenLoadsDay) {
    setPlay(0, 5);
    loadPanelScene("Garage_Baked");
    EXPECT_TRUE(panel->dialouge->activeSelf());
    EXPECT_TRUE(okShown());
    EXPECT_FALSE(panel->loading);
    // Stored levels count from 0 and the label from 1.
    EXPECT_EQ(panel->levelNumber->text, "LEVEL 6");
    EXPECT_TRUE(panel->trafficSigns[5]->activeSelf());
    EXPECT_FALSE(panel->trafficSigns[4]->activeSelf());
    EXPECT_EQ(panel->description->text, "About sign 5");
    EXPECT_EQ(panel->trafficSignNameText->text, "Sign name 5");

    panel->okButton->onClick.invoke();
    EXPECT_TRUE(panel->loading);
    EXPECT_FALSE(okShown());
    EXPECT_TRUE(panel->loadingBar->activeSelf());
    EXPECT_EQ(panel->fill->fillAmount, 0.0f);
    // The bar needs 141 steps after OK: at 140 it reads 99% and the garage is still active, and
    // one more loads the next scene.
    step(140);
    EXPECT_EQ(sceneName(), "Garage_Baked");
    EXPECT_EQ(panel->fillPercentage->text, "99%");
    step();
    EXPECT_EQ(sceneName(), "Day");
}

// With no dialogue to wait for, the bar starts along with the scene. The step inside
// loadPanelScene counts as its first, so 139 more bring it to 140 and the next one loads.
TEST_F(LoadingPanelTest, CutsceneLevelFromTheGarageStartsAtOnce) {
    setPlay(0, 3.7f); // the stored level truncates to 3
    loadPanelScene("Garage_Baked");
    EXPECT_FALSE(panel->dialouge->activeSelf());
    EXPECT_TRUE(panel->loading);
    // The scene's first frame ran one step of the bar already.
    step(139);
    EXPECT_EQ(sceneName(), "Garage_Baked");
    step();
    EXPECT_EQ(sceneName(), "Lessons_Cutscene");
}

TEST_F(LoadingPanelTest, OtherModesNeverShowTheDescription) {
    struct ModeCase {
        float mode;
        float level;
        const char* next; // "": refused or no row, the garage stays
    };
    // The two modes whose scenes are not registered expect the garage to stay, since a refused
    // load leaves the current scene active.
    for (const ModeCase& c : {ModeCase{1, 0, "Car_Parking"}, ModeCase{3, 2, "Garage_Baked"},
                              ModeCase{2, 6, "Garage_Baked"}}) {
        SCOPED_TRACE(c.mode);
        setPlay(c.mode, c.level);
        loadPanelScene("Garage_Baked");
        EXPECT_FALSE(panel->dialouge->activeSelf());
        EXPECT_FALSE(okShown());
        EXPECT_TRUE(panel->loading);
        step(139); // with the scene's first frame, 140 steps
        EXPECT_EQ(sceneName(), "Garage_Baked");
        EXPECT_TRUE(panel->loading);
        step();
        // After a refused load the panel must have stopped loading. The name is tested first so
        // that panel is read only while the garage is still there; once "Car_Parking" is active,
        // the panel has gone with its scene.
        EXPECT_FALSE(c.next == std::string("Garage_Baked") && panel->loading);
        EXPECT_EQ(sceneName(), c.next);
    }
    EXPECT_TRUE(log.contains("no scene named 'License Mode'"));
    EXPECT_TRUE(log.contains("no scene named 'Self Creative Mode'"));
}

// Outside the garage with the flag at 0, a lesson shows its text over the scene that is already
// running. OK then closes the matter without a bar, so no scene is loaded.
TEST_F(LoadingPanelTest, GameplaySceneFromAResultScreenShowsTheDescription) {
    setPlay(0, 12, 0);
    loadPanelScene("Town");
    EXPECT_FALSE(panel->loading);
    EXPECT_TRUE(panel->dialouge->activeSelf());
    EXPECT_TRUE(okShown());
    EXPECT_TRUE(panel->description->gameObject().activeSelf());
    EXPECT_EQ(panel->levelNumber->text, "LEVEL 13");
    EXPECT_EQ(panel->description->text, "About sign 12");
    EXPECT_EQ(panel->trafficSignNameText->text, "Sign name 12");
    EXPECT_TRUE(panel->trafficSigns[12]->activeSelf());

    panel->okButton->onClick.invoke(); // hands over to the level's start prompts
    EXPECT_FALSE(panel->loading);
    EXPECT_TRUE(log.contains("ask skipped"));
    // 200 steps are well past the 141 a bar would need, so a bar started by mistake would have
    // left "Town" by now.
    step(200);
    EXPECT_EQ(sceneName(), "Town");
}

TEST_F(LoadingPanelTest, GameplaySceneFromTheGarageOrInOtherModesShowsNothing) {
    // Each pair breaks one of the two conditions for the text: a lesson that did come from the
    // garage, and another mode that did not.
    for (auto [mode, fromGarage] : {std::pair{0.0f, 1}, std::pair{1.0f, 0}}) {
        SCOPED_TRACE(mode);
        setPlay(mode, 12, fromGarage);
        loadPanelScene("Town");
        EXPECT_FALSE(panel->dialouge->activeSelf());
        EXPECT_FALSE(panel->loading);
        // The label is still empty, so the panel did not even fill in the texts behind the hidden
        // dialogue.
        EXPECT_EQ(panel->levelNumber->text, "");
    }
}

// A lesson level without a cutscene runs the bar at once (a cutscene level plays its
// cutscene first: tests/game/scenes/lesson_cutscene_test.cpp).
TEST_F(LoadingPanelTest, CutsceneSceneRunsItsBarIntoDay) {
    engine.registerScene("Lessons_Cutscene", buildLessonsCutsceneScene);
    setPlay(0, 12);
    ASSERT_TRUE(engine.loadSceneNow("Lessons_Cutscene"));
    step(140);
    EXPECT_EQ(sceneName(), "Lessons_Cutscene");
    step();
    EXPECT_EQ(sceneName(), "Day");
}

// A full bar whose scene never comes (no routing row, or a scene the loader refuses)
// hands over to loadingStuck once, after kStuckSeconds, instead of waiting for ever.
TEST_F(LoadingPanelTest, AFullBarWithNoSceneSwitchFailsAfterItsBound) {
    struct StuckCase {
        float mode;
        float level;
        const char* routed; // what loadingStuck is told was asked for
    };
    std::vector<std::string> stuck;
    LoadingPanel::loadingStuck = [&](Engine&, std::string_view scene, const std::string& why) {
        stuck.push_back(std::string(scene) + " | " + why);
    };
    for (const StuckCase& c : {StuckCase{1, 2, ""}, StuckCase{3, 4, "License Mode"}}) {
        SCOPED_TRACE(c.mode);
        stuck.clear();
        setPlay(c.mode, c.level);
        loadPanelScene("Garage_Baked");
        step(140); // the bar is full
        EXPECT_FALSE(panel->loading);
        const int boundSteps = int(LoadingPanel::kStuckSeconds / engine.clock().fixedDeltaTime);
        step(boundSteps - 2);
        EXPECT_TRUE(stuck.empty());
        step(4);
        ASSERT_EQ(stuck.size(), 1u);
        EXPECT_EQ(stuck[0].substr(0, stuck[0].find(" | ")), c.routed);
        EXPECT_NE(stuck[0].find("full for 5 s and no scene was loaded"), std::string::npos)
            << stuck[0];
        step(600); // once only
        EXPECT_EQ(stuck.size(), 1u);
        EXPECT_EQ(sceneName(), "Garage_Baked");
    }
}

TEST(LoadingPanelLevels, CutsceneLevels) {
    // The range reaches past both ends of 0 to 9, so the limits are checked from either side along
    // with the gap at 5.
    for (int l = -1; l <= 12; ++l)
        EXPECT_EQ(LoadingPanel::isCutsceneLevel(l), l >= 0 && l <= 9 && l != 5) << l;
}

} // namespace
} // namespace kb
