// The result scene after a level and the way back into one: the clock runs at normal speed
// again, the result screen reads the outcome the level wrote, its buttons take taps where
// they are drawn, and a level index without data is refused where it is loaded.

#include "scene_run.h"

#include "play/game_play_manager.h"
#include "results/win_lose_canvas.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

using namespace kb;

namespace {

struct GameOver : test::SceneRun {
    // A player's tap at the middle of the object as drawn on the screen.
    void tapAt(const char* path) {
        GameObject* o = engine.activeScene()->find(path);
        ASSERT_NE(o, nullptr) << path;
        ui.tap(o->getComponent<RectTransform>()->screenRect().center());
    }
    Win_Lose_Canvas& screen() {
        EXPECT_TRUE(Win_Lose_Canvas::instance);
        return *Win_Lose_Canvas::instance;
    }
};

TEST_F(GameOver, AFailedLevelShowsTheLosePanelAndRestartReplaysItUnpaid) {
    play("Airport", 1, 1);
    store->setInt(keys::GameStatus, 1);
    store->setInt(keys::RulesFollowed, 3);
    store->setInt(keys::RulesNotFollowed, 2);
    store->setFloat(keys::TotalEarning, 500);
    Time::setTimeScale(0.2f); // a failing crash's slow motion
    ASSERT_TRUE(engine.loadSceneNow("GameOver"));
    frame();
    EXPECT_EQ(Time::timeScale(), 1);
    Win_Lose_Canvas& w = screen();
    EXPECT_TRUE(w.loseBG->activeInHierarchy());
    EXPECT_FALSE(w.winBG->activeSelf());
    EXPECT_EQ(store->getFloat(keys::LevelEarning), 100);
    EXPECT_EQ(w.missionEarningText->text, "100");
    EXPECT_EQ(w.totalRules, 5);
    EXPECT_EQ(w.currentLevel->getComponent<Text>()->text, "Lvl 1");
    EXPECT_EQ(w.nextLevel->getComponent<Text>()->text, "Lvl 2");

    // An odd parking level replays at the airport, and a replay forfeits the 100.
    tapAt("ResultCanvas/VictoryLosePanel/LoseBG/Restart");
    frame();
    EXPECT_EQ(sceneName(), "Airport");
    EXPECT_EQ(GamePlayManager::instance->currentMissionID, 1);
    EXPECT_EQ(store->getFloat(keys::TotalEarning), 500);
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
}

TEST_F(GameOver, AWonLevelPaysOnNextAndTheNextLevelFollows) {
    play("Car_Parking", 1, 0);
    store->setInt(keys::GameStatus, 0);
    store->setInt(keys::NormalVisit, 1); // past the one-time garage detour
    ASSERT_TRUE(engine.loadSceneNow("GameOver"));
    frame();
    Win_Lose_Canvas& w = screen();
    EXPECT_TRUE(w.winBG->activeInHierarchy());
    EXPECT_FALSE(w.currentLevel->activeSelf());
    EXPECT_EQ(w.nextLevel->getComponent<Text>()->text, "Lvl 1");
    const float earning = float(w.gameEarning.at(0).threeStarEarning);
    EXPECT_GT(earning, 0);
    EXPECT_EQ(store->getFloat(keys::LevelEarning), earning);
    EXPECT_EQ(store->getFloat(keys::LevelMode1Cleared), 1);
    EXPECT_EQ(store->getFloat(keys::TotalEarning), 0) << "opening pays nothing";

    tapAt("ResultCanvas/VictoryLosePanel/Next");
    EXPECT_EQ(store->getFloat(keys::TotalEarning), earning);
    seconds(2.6);
    EXPECT_EQ(sceneName(), "Car_Parking");
    EXPECT_EQ(store->getFloat(keys::SelectedLevel), 1);
    EXPECT_EQ(GamePlayManager::instance->currentMissionID, 1);
    EXPECT_EQ(store->getFloat(keys::TotalEarning), earning);
}

TEST_F(GameOver, WithoutALevelPlayedTheLastGameplaySceneFollowsTheMode) {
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
    play("Day", 0, 30); // the lessons are levels 0 to 29
    EXPECT_TRUE(log.contains("Day: mode 0 has no level 30")) << log.text();
    EXPECT_EQ(GamePlayManager::instance->currentMission, nullptr);
}

} // namespace
