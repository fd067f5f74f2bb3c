// The game's scene list as a whole: every scene has its AudioManager, the loading panel's
// routing reaches the licence and self-creative scenes, and a name that is no scene is
// refused - by the loader and by a script's load - with the current scene left running.

#include "scene_run.h"

#include "app/game.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "core/core.h"
#include "flow/loading_panel.h"
#include "menus/audio_manager.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "scenes/self_creative_scene.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace kb;

namespace {

// Builds scenes inside a complete Game and watches which one is active as frames pass. A test
// writes mode and level into the preferences, loads a scene through the engine, then runs frames
// until the expected name appears or the time budget is spent. The preferences must be written
// before the load, since the route through the loading panel depends on them. Members are built in
// order, so the log capture exists before Game starts up and options is ready to be handed to it.
// The self-creative test runs on SceneRun instead.
struct GameScenes : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};

    Engine& engine() { return game.engine(); }
    std::string sceneName() {
        return engine().activeScene() ? engine().activeScene()->name() : std::string();
    }
    bool runUntilScene(const std::string& name, double seconds) {
        // The budget is converted to whole frames, rounded down. The name is tested before each
        // frame, so a scene that is already active costs no frame at all.
        for (int n = int(seconds / Game::kFrameSeconds); n > 0 && sceneName() != name; --n)
            game.frame();
        // Tested once more because the scene may arrive in the very last frame of the budget.
        return sceneName() == name;
    }
    // A stand-in for the garage: a loading panel with its bar, as the garage holds it.
    void registerGarageWithPanel() {
        // The builder runs when the garage is loaded, not here. Fill sits under LoadingBar rather
        // than the root, and the name OK matters: a test looks it up as LoadingPanel/OK.
        engine().registerScene("Garage_Baked", [](Scene& s) {
            GameObject& root = s.createObject("LoadingPanel");
            auto& panel = root.addComponent<LoadingPanel>();
            panel.dialouge = &s.createObject("Dialouge", &root);
            panel.loadingBar = &s.createObject("LoadingBar", &root);
            panel.okButton = &s.createObject("OK", &root).addComponent<Button>();
            panel.fill = &s.createObject("Fill", panel.loadingBar).addComponent<Image>();
        });
    }
};

TEST_F(GameScenes, EverySceneHasItsAudioManager) {
    for (const char* scene : {"Splash", "Lessons_Cutscene", "Day", "Car_Parking", "Airport",
                              "License Mode", "Self Creative Mode", "GameOver", "Garage_Baked"}) {
        SCOPED_TRACE(scene);
        // Written again for every scene so that nothing the previous one stored decides how this
        // one starts.
        game.prefs().setFloat(keys::Mode, 0);
        game.prefs().setFloat(keys::SelectedLevel, 0);
        ASSERT_TRUE(engine().loadSceneNow(scene)) << log.text();
        game.frame();
        ASSERT_EQ(sceneName(), scene);
        ASSERT_TRUE(AudioManager::instance);
        // A manager left behind by the previous scene would pass the check above; comparing scenes
        // shows that this one belongs to the scene just loaded.
        EXPECT_EQ(AudioManager::instance->gameObject().scene(), engine().activeScene());
        EXPECT_NE(AudioManager::instance->soundAudioSource, nullptr);
    }
}

TEST_F(GameScenes, TheLoadingPanelRoutesIntoLicenceAndSelfCreativeMode) {
    registerGarageWithPanel();
    struct Case {
        float mode;
        const char* scene;
    };
    for (const Case& c : {Case{3, "License Mode"}, Case{2, "Self Creative Mode"}}) {
        SCOPED_TRACE(c.scene);
        game.prefs().setFloat(keys::Mode, c.mode);
        game.prefs().setFloat(keys::SelectedLevel, 1);
        ASSERT_TRUE(engine().loadSceneNow("Garage_Baked"));
        // OK is not tapped in these modes: the panel has to move on by itself within five seconds
        // of frames.
        ASSERT_TRUE(runUntilScene(c.scene, 5)) << sceneName() << "\n" << log.text();
    }
    // The licence level chosen is the one that plays.
    game.prefs().setFloat(keys::Mode, 3);
    // The loop ended in Self Creative Mode, so the garage is loaded again to reach the licence
    // scene. SelectedLevel was last set to 1 and must arrive as mission 1, with no offset.
    ASSERT_TRUE(engine().loadSceneNow("Garage_Baked"));
    ASSERT_TRUE(runUntilScene("License Mode", 5));
    game.frame();
    ASSERT_TRUE(GamePlayManager::instance);
    EXPECT_EQ(GamePlayManager::instance->currentMissionID, 1);
}

TEST_F(GameScenes, ALessonFromTheGarageReachesDayDirectlyOrThroughTheCutscene) {
    registerGarageWithPanel();
    LoadingPanel::levelEnvironment = [](int, int) { return LevelEnvironment::DAY; };
    struct Case {
        int level;
        const char* firstScene;
    };
    for (const Case& c : {Case{5, "Day"}, Case{3, "Lessons_Cutscene"}}) {
        SCOPED_TRACE(c.level);
        game.prefs().setFloat(keys::Mode, 0);
        game.prefs().setFloat(keys::SelectedLevel, float(c.level));
        game.prefs().setInt(keys::IsFromGarage, 1);
        ASSERT_TRUE(engine().loadSceneNow("Garage_Baked"));
        GameObject* ok = engine().activeScene()->find("LoadingPanel/OK");
        ASSERT_NE(ok, nullptr);
        if (c.level == 5) { // the description waits for OK in the garage
            game.frame();
            ASSERT_TRUE(game.ui().tapObject(*ok).ok);
        }
        ASSERT_TRUE(runUntilScene(c.firstScene, 5)) << sceneName();
        // Through the cutscene: its path ends within 12 s, the bar fills after it.
        ASSERT_TRUE(runUntilScene("Day", 20)) << sceneName();
        game.frame();
        // Shown in the garage already: the lesson scene does not show it again.
        ASSERT_TRUE(GamePlayManager::instance);
        EXPECT_FALSE(GamePlayManager::instance->loadingPlusDescription->activeSelf());
    }
    LoadingPanel::levelEnvironment = nullptr;
}

TEST_F(GameScenes, ANameThatIsNoSceneIsRefusedAndTheLevelGoesOn) {
    game.prefs().setFloat(keys::Mode, 0);
    game.prefs().setFloat(keys::SelectedLevel, 0);
    ASSERT_TRUE(engine().loadSceneNow("Day"));
    game.frame();
    // Names are matched exactly: different case, a doubled space, a trailing space and an empty
    // name each miss.
    for (const char* name : {"Nowhere", "license mode", "License  Mode", "Day ", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine().loadScene(name));
        EXPECT_FALSE(engine().loadSceneNow(name));
        // A frame is run so that a refused request kept for later would show up as a change of
        // scene.
        game.frame();
        EXPECT_EQ(sceneName(), "Day");
        EXPECT_TRUE(GamePlayManager::instance);
    }
    EXPECT_TRUE(log.contains("no scene named 'license mode' is registered; 'Day' stays"));

    ScriptError error;
    // Parsing succeeds with an unknown scene name; the refusal comes when the load command runs,
    // and run then returns 1 even though the second line names the scene still active.
    const auto script = parseScript("load \"license mode\"\nexpect scene Day\n", error);
    ASSERT_TRUE(script) << error.message;
    std::ostringstream out;
    EXPECT_EQ(ScriptRunner(game, out).run(*script), 1);
    EXPECT_NE(out.str().find("no scene named 'license mode'"), std::string::npos) << out.str();
    game.frame();
    EXPECT_EQ(sceneName(), "Day");
}

// Only the scenes of this folder's list: no garage until the test adds one.
using BareScenes = test::SceneRun;

TEST_F(BareScenes, SelfCreativeModeSaysItsBuilderIsNotReadyAndLeadsBackToTheGarage) {
    store->setFloat(keys::Mode, 2);
    ASSERT_TRUE(engine.loadSceneNow("Self Creative Mode"));
    frame();
    Scene& s = *engine.activeScene();
    GameObject* notice = s.find("Canvas/NotReady/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getComponent<Text>()->text, "THE COURSE BUILDER IS NOT READY YET");
    EXPECT_NE(s.find("Camera"), nullptr);
    GameObject* back = s.find("Canvas/NotReady/Back");
    ASSERT_NE(back, nullptr);

    // Refused while the garage is not there: the notice stays.
    ASSERT_TRUE(ui.tapObject(*back).ok);
    // The tap counts as ok although the load is refused, so the refusal is read from the scene
    // name and the log.
    frame();
    EXPECT_EQ(sceneName(), "Self Creative Mode");
    EXPECT_TRUE(log.contains("no scene named 'Garage_Baked'"));

    engine.registerScene("Garage_Baked", [](Scene& g) { g.createObject("Garage"); });
    // The refused load left the scene in place, so back still points at a live button. Once this
    // load goes through, pointers into the old scene must not be used.
    ASSERT_TRUE(ui.tapObject(*back).ok);
    frame();
    EXPECT_EQ(sceneName(), "Garage_Baked");
}

} // namespace
