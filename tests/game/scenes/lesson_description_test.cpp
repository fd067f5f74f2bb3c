// The lesson description in the lesson scene: a lesson reached from a result screen shows
// its dialogue (level number, sign picture, name, text) and waits for OK, which hands over
// to the level's start prompts; chosen in the garage, or outside lessons, nothing shows.
// The autopilot answers the dialogue as a player does. Without the catalogue's lesson
// texts the level file's descriptions stand in.

#include "rules/customize_level.h"
#include "scene_run.h"
#include "support/data_copy.h"

#include "app/game.h"
#include "data/level_catalogue.h"
#include "data/level_data.h"
#include "flow/loading_panel.h"
#include "play/game_play_manager.h"
#include "ui/text.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <unistd.h>

using namespace kb;

namespace {

// Helpers that address the dialogue by path below the manager's panel. They follow pointers
// without checks, so a gameplay scene must be live and the path must exist.
struct LessonDescription : test::SceneRun {
    // Read from the instance on every call, so it still fits after a test has loaded another
    // scene.
    GameObject* panel() { return GamePlayManager::instance->loadingPlusDescription; }
    GameObject* at(const char* path) { return panel()->find(path); }
    std::string text(const char* path) { return at(path)->getComponent<Text>()->text; }

    // The garage flag is stored before play() because the scene decides about the dialogue as it
    // starts. 0 means the lesson was reached from a result screen, 1 that it was chosen in the
    // garage.
    void playFrom(const char* scene, float mode, int level, int fromGarage) {
        store->setInt(keys::IsFromGarage, fromGarage);
        play(scene, mode, level);
        frame();
    }
};

TEST_F(LessonDescription, FromAResultScreenTheDialogueWaitsForOk) {
    const LevelFileResult day = loadLevelFile((dataDirectory() / "levels/day.json").string());
    ASSERT_TRUE(day.file);
    const std::vector<LessonText>& lessons = levelCatalogue().lessons;
    // Level index 2 is shown as "LEVEL 3" because the label counts from one, while the sign
    // objects count from zero: Sign2 is the one switched on.
    playFrom("Day", 0, 2, 0);
    ASSERT_TRUE(panel()->activeSelf());
    EXPECT_TRUE(at("Dialouge")->activeSelf());
    EXPECT_TRUE(at("OK")->activeSelf());
    EXPECT_EQ(text("Dialouge/LevelNumber"), "LEVEL 3");
    EXPECT_TRUE(at("Dialouge/Signs/Sign2")->activeSelf());
    EXPECT_FALSE(at("Dialouge/Signs/Sign1")->activeSelf());
    // lessons[2] exists only with at least three entries; with fewer, the level file's description
    // is expected.
    if (lessons.size() > 2) {
        EXPECT_EQ(text("Dialouge/SignName"), lessons[2].name);
        EXPECT_EQ(text("Dialouge/Description"), lessons[2].description);
    } else {
        EXPECT_EQ(text("Dialouge/Description"), day.file->levels[2].description);
    }

    ASSERT_TRUE(ui.tapObject(*at("OK")).ok);
    EXPECT_FALSE(panel()->activeSelf());
    // OK asks the level's start prompts (0.2 s later).
    ASSERT_TRUE(CustomizeLevel::instance);
    // No frame runs between the tap and this check, so the delayed call must still be pending.
    EXPECT_TRUE(CustomizeLevel::instance->isInvoking("askMore"));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(LessonDescription, ChosenInTheGarageOrOutsideLessonsNothingShows) {
    struct Case {
        const char* scene;
        float mode;
        int fromGarage;
    };
    // Only the Day row has the garage flag set. The other two have it at 0, so there it must be
    // the mode that keeps the dialogue away.
    for (const Case& c :
         {Case{"Day", 0, 1}, Case{"Car_Parking", 1, 0}, Case{"License Mode", 3, 0}}) {
        SCOPED_TRACE(c.scene);
        playFrom(c.scene, c.mode, 0, c.fromGarage);
        EXPECT_FALSE(panel()->activeSelf());
        // An empty label shows that the dialogue was never filled in, not merely hidden.
        EXPECT_EQ(text("Dialouge/LevelNumber"), "");
    }
}

TEST(LessonDescriptionPilot, TheAutopilotPressesOkAndDrivesOn) {
    // Declared before the game so that it captures from the game's construction on and is
    // destroyed after it.
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    game.prefs().setFloat(keys::Mode, 0);
    game.prefs().setFloat(keys::SelectedLevel, 0);
    game.prefs().setInt(keys::IsFromGarage, 0);
    ASSERT_TRUE(game.engine().loadSceneNow("Day"));
    game.frame();
    // The pointer stays usable after the tap because OK switches the panel off and the scene does
    // not change.
    GameObject* panel = GamePlayManager::instance->loadingPlusDescription;
    ASSERT_TRUE(panel->activeSelf());
    std::string error;
    ASSERT_TRUE(game.engine().service<AutomationAutopilot>()->setAutopilot(true, error));
    game.frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(log.contains("autopilot: tapped LoadingPlusDescription/OK")) << log.text();
}

// A data directory without the catalogue's lesson texts.
struct NoLessonTexts : test::SceneRun {
    std::filesystem::path dir;
    // Optional so that the copy can be made in SetUp and released in TearDown, not tied to the
    // fixture's construction.
    std::optional<test::DataCopy> data;

    // With false the base leaves the scenes unregistered; the test registers them itself once
    // SetUp has put the reduced data in place.
    NoLessonTexts() : SceneRun(false) {}
    void SetUp() override {
        data.emplace(std::initializer_list<const char*>{"cars.json", "levels/day.json"});
        dir = data->dir();
    }
    void TearDown() override { data.reset(); }
};

TEST_F(NoLessonTexts, TheLevelFilesDescriptionStandsInAndTheLogSaysSo) {
    registerGameScenes(engine);
    ASSERT_TRUE(levelCatalogue().lessons.empty());
    const LevelFileResult day = loadLevelFile((dir / "levels/day.json").string());
    ASSERT_TRUE(day.file);
    store->setInt(keys::IsFromGarage, 0);
    // Level index 1 must show levels[1] of the copied file and the label "LEVEL 2".
    play("Day", 0, 1);
    frame();
    EXPECT_TRUE(log.contains("the level catalogue has no lesson texts")) << log.text();
    GameObject* panel = GamePlayManager::instance->loadingPlusDescription;
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->find("Dialouge/Description")->getComponent<Text>()->text,
              day.file->levels[1].description);
    EXPECT_EQ(panel->find("Dialouge/LevelNumber")->getComponent<Text>()->text, "LEVEL 2");
}

} // namespace
