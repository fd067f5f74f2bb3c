// The result scene and the way back into a level: the time scale is normal again, the
// outcome keys are shown, restart reloads the level that was played, and a level index
// without data is refused where it is loaded.

#include "scene_run.h"

#include "play/game_play_manager.h"
#include "scenes/game_over_screen.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

using namespace kb;

namespace {

using GameOver = test::SceneRun;

TEST_F(GameOver, ShowsTheOutcomeAtNormalSpeedAndRestartsTheLevelPlayed) {
    play("Airport", 1, 2);
    store->setInt(keys::GameStatus, 1);
    store->setInt(keys::RulesFollowed, 3);
    store->setInt(keys::RulesNotFollowed, 2);
    store->setFloat(keys::CarHit, 2.5f);
    Time::setTimeScale(0.2f); // a failing crash's slow motion
    ASSERT_TRUE(engine.loadSceneNow("GameOver"));
    frame();
    EXPECT_EQ(Time::timeScale(), 1);
    const Scene& s = *engine.activeScene();
    auto text = [&](const char* path) { return s.find(path)->getComponent<Text>()->text; };
    EXPECT_EQ(text("Canvas/GameStatus"), "GameStatus: 1");
    EXPECT_EQ(text("Canvas/RulesFollowed"), "RulesFollowed: 3");
    EXPECT_EQ(text("Canvas/RulesNotFollowed"), "RulesNotFollowed: 2");
    EXPECT_EQ(text("Canvas/CarHit"), "CarHit: 2.5");
    EXPECT_EQ(text("Canvas/Headline"), "LEVEL FAILED");

    // A tap on the button, as a player (or a script's "tap Canvas/Restart") gives it.
    const Rect button = s.find("Canvas/Restart")->getComponent<RectTransform>()->screenRect();
    ui.tap(button.center());
    frame();
    EXPECT_EQ(sceneName(), "Airport");
    EXPECT_EQ(GamePlayManager::instance->currentMissionID, 2);
}

TEST_F(GameOver, WithoutALevelPlayedRestartFollowsTheMode) {
    struct Row {
        float mode;
        const char* scene;
    };
    for (const Row r : {Row{0, "Day"}, Row{1, "Car_Parking"}}) {
        SCOPED_TRACE(r.scene);
        rememberGameplayScene("");
        store->setFloat(keys::Mode, r.mode);
        store->setFloat(keys::SelectedLevel, 0);
        EXPECT_EQ(lastGameplayScene(), r.scene);
    }
}

TEST_F(GameOver, ALevelWithoutDataIsRefusedAndTheScreenStays) {
    ASSERT_TRUE(engine.loadSceneNow("GameOver"));
    EXPECT_FALSE(loadGameplayLevel(engine, "Car_Parking", levelCount("Car_Parking")));
    const std::string refused =
        "mode 1 has no level " + std::to_string(levelCount("Car_Parking")) + " in 'Car_Parking'";
    EXPECT_TRUE(log.contains(refused)) << log.text();
    EXPECT_FALSE(loadGameplayLevel(engine, "Day", -1));
    EXPECT_TRUE(log.contains("mode 0 has no level -1 in 'Day'")) << log.text();
    EXPECT_FALSE(loadGameplayLevel(engine, "Moon", 0));
    frame();
    EXPECT_EQ(sceneName(), "GameOver");
    EXPECT_TRUE(loadGameplayLevel(engine, "Day", 1));
    frame();
    EXPECT_EQ(sceneName(), "Day");
}

TEST_F(GameOver, AGameplaySceneLoadedAtALevelWithoutDataSaysSo) {
    play("Day", 0, 9);
    EXPECT_TRUE(log.contains("Day: mode 0 has no level 9")) << log.text();
    EXPECT_EQ(GamePlayManager::instance->currentMission, nullptr);
}

} // namespace
