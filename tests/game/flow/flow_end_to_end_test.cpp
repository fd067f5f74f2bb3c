// A fresh install, end to end: the splash's privacy notice, accept, the bar, the first
// lesson's cutscene scene, and the lesson itself.

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "scenes/flow_scene_builders.h"
#include "state/keys.h"
#include "ui/button.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(FlowEndToEnd, FreshInstallReachesTheFirstLesson) {
    LogCapture log;
    RunOptions options; // no data directory: the store stays in memory
    Game game{options, Settings{}};
    registerFlowScenes(game.engine());
    ASSERT_TRUE(game.start());
    auto scene = [&] {
        const Scene* s = game.engine().activeScene();
        return s ? s->name() : std::string();
    };
    ASSERT_EQ(scene(), "Splash");
    game.frame();
    GameObject* accept = game.engine().find("Canvas/PrivacyPolicyPanel/Accept");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->activeInHierarchy());
    accept->getComponent<Button>()->onClick.invoke();

    bool sawCutscene = false;
    // The first lesson plays its cutscene: Day comes within 20 s.
    for (int i = 0; i < 60 * 20 && scene() != "Day"; ++i) {
        game.frame();
        sawCutscene = sawCutscene || scene() == "Lessons_Cutscene";
    }
    EXPECT_TRUE(sawCutscene);
    EXPECT_EQ(scene(), "Day");
    EXPECT_EQ(game.prefs().getInt(keys::Privacy), 1);
    EXPECT_EQ(game.prefs().getFloat(keys::FirstTimeVisit), 1.0f);
    EXPECT_EQ(game.prefs().getFloat(keys::SelectedLevel), 0.0f);
}

} // namespace
} // namespace kb
