// The lesson intro cutscene of "Lessons_Cutscene": every cutscene level acts out its sign
// (the description comes with action 6), ends its path within 12 s and reaches "Day"
// within 20 s, loading once; the loading panel stays hidden until then; a level without a
// cutscene loads on at once; a skip loads at once and the later natural end does not
// load again.

#include "scene_run.h"

#include "flow/loading_panel.h"
#include "path/path_mover.h"
#include "play/cam_lerp.h"
#include "play/cutscene_car.h"
#include "play/lesson_mode_cutscene_manager.h"
#include "scenes/flow_scene_builders.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

using namespace kb;

namespace {

struct LessonCutscene : test::SceneRun {
    LessonCutscene() { engine.registerScene("Lessons_Cutscene", buildLessonsCutsceneScene); }
    LessonModeCutsceneManager& manager() { return *LessonModeCutsceneManager::instance; }
    bool inDay() { return sceneName() == "Day"; }
};

TEST_F(LessonCutscene, EachCutsceneLevelShowsItsSignThenLoadsDayInTime) {
    for (int level : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
        SCOPED_TRACE(level);
        play("Lessons_Cutscene", 0, level);
        ASSERT_TRUE(LessonModeCutsceneManager::instance);
        EXPECT_EQ(manager().level, level);
        EXPECT_FALSE(manager().loadingPanel->activeSelf()); // hidden until the end
        EXPECT_TRUE(manager().currentRoadSign->gameObject().activeSelf());
        EXPECT_EQ(manager().descriptionText->text, manager().descriptions[std::size_t(level)]);
        bool described = false, finished = false;
        double endAt = 0, elapsed = 0;
        while (sceneName() == "Lessons_Cutscene" && elapsed < 20) {
            frame();
            elapsed += kFrameSeconds;
            if (!LessonModeCutsceneManager::instance) break;
            described = described || manager().descriptionText->gameObject().activeSelf();
            if (!finished && manager().pathMover->finished()) {
                finished = true;
                endAt = elapsed;
            }
        }
        EXPECT_TRUE(described);
        EXPECT_TRUE(finished);
        EXPECT_LE(endAt, 12.0);
        ASSERT_TRUE(runUntil([&] { return inDay(); }, 20 - elapsed)) << log.text();
    }
}

TEST_F(LessonCutscene, ALevelWithoutACutsceneLoadsOnAtOnce) {
    for (int level : {5, 12}) {
        SCOPED_TRACE(level);
        play("Lessons_Cutscene", 0, level);
        frame();
        EXPECT_TRUE(manager().loadingPanel->activeSelf());
        EXPECT_TRUE(log.contains("has no cutscene; loading it at once"));
        EXPECT_TRUE(runUntil([&] { return inDay(); }, 5)) << log.text();
    }
}

// The skip a second before the natural end shows the panel; the end's startAfterTime then
// finds the skip button used and shows nothing again (here: the panel stays as the test
// left it).
TEST_F(LessonCutscene, ALateSkipLoadsOnce) {
    play("Lessons_Cutscene", 0, 0);
    seconds(1);
    manager().startLevel(); // the natural end, due in 1.5 s
    seconds(0.5);
    manager().skip();
    EXPECT_FALSE(manager().skipButton->interactable);
    EXPECT_TRUE(manager().loadingPanel->activeSelf());
    EXPECT_FALSE(manager().pathMover->isMoving());
    manager().loadingPanel->setActive(false);
    seconds(1.2);
    EXPECT_FALSE(manager().loadingPanel->activeSelf());
}

TEST_F(LessonCutscene, TheCarBrakesAtTheStartAndTheSignStopMovesTheCamera) {
    play("Lessons_Cutscene", 0, 1); // right turn
    CutsceneCar& car = *CutsceneCar::instance;
    frame();
    EXPECT_TRUE(car.carBrakesParent->activeSelf());
    seconds(1.1);
    EXPECT_FALSE(car.carBrakesParent->activeSelf());
    EXPECT_FALSE(car.carSpline->isMoving());
    ASSERT_TRUE(runUntil([&] { return car.carRightIndicatorParent->activeSelf(); }, 3));
    ASSERT_TRUE(runUntil([&] { return car.carSpline->isPaused(); }, 4));
    EXPECT_TRUE(car.carBrakesParent->activeSelf());
    EXPECT_EQ(CamLerp::instance->num, 1);
    // The camera comes back after pauseTime (3.5 s), the car a second later.
    seconds(3.6);
    EXPECT_EQ(CamLerp::instance->num, 0);
    EXPECT_TRUE(car.carSpline->isPaused());
    seconds(1);
    EXPECT_TRUE(car.carSpline->isMoving());
    EXPECT_FALSE(car.carBrakesParent->activeSelf());
    ASSERT_TRUE(runUntil([&] { return !car.carRightIndicatorParent->activeSelf(); }, 3));
}

} // namespace
