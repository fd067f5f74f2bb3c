// The splash: the privacy notice on the first start only, the splash animation for a
// returning player, the accelerating bar, and the first launch's writes and routing.

#include "flow/splash_driving.h"
#include "game/flow/flow_fixture.h"
#include "render/animator.h"
#include "scenes/flow_scene_builders.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace kb {
namespace {

// Runs the splash scene frame by frame and checks its panels, prefs, analytics events and the
// scene it leads to. The Privacy pref picks the path: without it the notice waits for Accept, with
// it the animation plays and simpleLoading follows after a delay. Both paths end in the same
// loading bar, and FirstTimeVisit then decides between the first lesson and the garage. Prefs that
// describe a returning player are therefore set before loadSplash.
struct SplashTest : test::FlowFixture {
    SplashDriving* splash = nullptr;

    void loadSplash() {
        registerFlowScenes(engine);
        ASSERT_TRUE(engine.loadSceneNow("Splash"));
        splash = engine.find("Canvas")->getComponent<SplashDriving>();
        ASSERT_NE(splash, nullptr);
    }
    // Looked up by path, so renaming or moving the button in the scene builder breaks this. Tests
    // invoke onClick directly, without hit testing.
    Button* accept() const {
        return engine.find("Canvas/PrivacyPolicyPanel/Accept")->getComponent<Button>();
    }
};

TEST_F(SplashTest, FirstStartShowsOnlyThePrivacyNotice) {
    loadSplash();
    // Loading alone does not run the component's start; the first step does, and the panels are
    // not settled before it.
    step(); // scene start
    EXPECT_TRUE(splash->privacyPolicyPanel->activeSelf());
    EXPECT_FALSE(splash->splashSimple->activeSelf());
    EXPECT_FALSE(splash->loadingPanel->activeSelf());
    EXPECT_FALSE(splash->cutSceneAnimator->enabled());
    EXPECT_FALSE(splash->isInvoking("simpleLoading"));
    // Nothing moves until the player accepts.
    step(400);
    EXPECT_FALSE(splash->loading);
    EXPECT_EQ(sceneName(), "Splash");
    // The key must stay absent until Accept, since its presence is what skips the notice on the
    // next start.
    EXPECT_FALSE(prefs().hasKey(keys::Privacy));
}

TEST_F(SplashTest, AcceptWritesPrivacyAndTheFirstLaunchGoesIntoTheFirstLesson) {
    loadSplash();
    step();
    accept()->onClick.invoke();
    EXPECT_EQ(prefs().getInt(keys::Privacy), 1);
    EXPECT_FALSE(splash->privacyPolicyPanel->activeSelf());
    EXPECT_TRUE(splash->splashSimple->activeSelf());
    EXPECT_TRUE(splash->fadeOut->gameObject().activeSelf());
    EXPECT_TRUE(splash->loadingPanel->activeSelf());
    EXPECT_TRUE(splash->loading);

    // The bar accelerates: k n(n+1)/2 after n steps, full after 45.
    step(44);
    EXPECT_EQ(sceneName(), "Splash");
    // 0.001 * 44 * 45 / 2 is 0.99, just short of full. One more step gives 0.001 * 45 * 46 / 2 =
    // 1.035, which passes 1 and loads the next scene.
    EXPECT_NEAR(splash->fill->fillAmount, 0.001f * 44 * 45 / 2, 1e-4f);
    EXPECT_NEAR(splash->slider->value, 0.99f, 1e-4f);
    EXPECT_EQ(splash->fillPercentage->text, "99%");
    // The first-launch keys are written when the bar is full, not on Accept, so quitting while it
    // runs leaves the next start a first launch.
    EXPECT_FALSE(prefs().hasKey(keys::FirstTimeVisit));
    step();
    EXPECT_EQ(sceneName(), "Lessons_Cutscene");

    // Types are checked next to the values because IsFromGarage is stored as an int while the
    // others here are floats.
    EXPECT_EQ(prefs().typeOf(keys::LevelMode0Cleared), PrefType::Float);
    // Two lessons count as cleared from the start, although the level selected for this first run
    // is 0.
    EXPECT_EQ(prefs().getFloat(keys::LevelMode0Cleared), 2.0f);
    EXPECT_EQ(prefs().typeOf(keys::FirstTimeVisit), PrefType::Float);
    EXPECT_EQ(prefs().getFloat(keys::FirstTimeVisit), 1.0f);
    EXPECT_EQ(prefs().typeOf(keys::IsFromGarage), PrefType::Int);
    EXPECT_EQ(prefs().getInt(keys::IsFromGarage), 1);
    EXPECT_EQ(prefs().typeOf(keys::Mode), PrefType::Float);
    EXPECT_EQ(prefs().getFloat(keys::Mode), 0.0f);
    EXPECT_EQ(prefs().typeOf(keys::SelectedLevel), PrefType::Float);
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 0.0f);
    // The splash's set-up reports the start, and this first one as such.
    EXPECT_EQ(analytics.eventNames(), (std::vector<std::string>{"Game_Start", "Open_First"}));
}

TEST_F(SplashTest, ReturningPlayerSeesTheSplashAnimationThenGoesToTheGarage) {
    prefs().setInt(keys::Privacy, 1);
    prefs().setFloat(keys::FirstTimeVisit, 1);
    // A marker value: the first-launch branch would overwrite it with 0.
    prefs().setFloat(keys::SelectedLevel, 7);
    loadSplash();
    step();
    EXPECT_FALSE(splash->privacyPolicyPanel->activeSelf());
    EXPECT_TRUE(splash->cutSceneAnimator->enabled());
    EXPECT_TRUE(splash->fadeOut->gameObject().activeSelf());
    EXPECT_TRUE(splash->isInvoking("simpleLoading"));

    // The delay before loading is 6.25 seconds. 6.2 stops just before it, and the 0.06 added below
    // goes just past it.
    advance(6.2, 0.02f);
    EXPECT_FALSE(splash->loading);
    EXPECT_FALSE(splash->loadingPanel->activeSelf());
    EXPECT_NEAR(splash->fadeOut->color.a, 0.0f, 1e-6f); // the overlay's reveal has run
    advance(0.06, 0.02f);
    EXPECT_TRUE(splash->loadingPanel->activeSelf());
    // Accepts either sign of a started bar, so the check does not depend on what the starting
    // frame has already done.
    EXPECT_TRUE(splash->loading || splash->fill->fillAmount > 0);

    // "Garage_Baked" is not registered here: the load is refused and the splash stays.
    step(60);
    // Sixty steps are more than the 45 the bar needs. The flag must drop even though the load was
    // refused.
    EXPECT_FALSE(splash->loading);
    EXPECT_EQ(sceneName(), "Splash");
    EXPECT_TRUE(log.contains("no scene named 'Garage_Baked'"));
    // No first-launch writes for a returning player.
    EXPECT_FALSE(prefs().hasKey(keys::LevelMode0Cleared));
    EXPECT_EQ(prefs().getFloat(keys::SelectedLevel), 7.0f);
    EXPECT_EQ(analytics.eventNames(), (std::vector<std::string>{"Game_Start"}));
}

TEST_F(SplashTest, ReturningPlayerReachesARegisteredGarage) {
    prefs().setInt(keys::Privacy, 1);
    prefs().setFloat(keys::FirstTimeVisit, 1);
    engine.registerScene("Garage_Baked", [](Scene&) {});
    loadSplash();
    // 6.25 seconds of delay, 46 steps of 0.02 for a bar that needs 45, and 0.05 to spare.
    advance(6.25 + 46 * 0.02 + 0.05, 0.02f);
    EXPECT_EQ(sceneName(), "Garage_Baked");
}

TEST_F(SplashTest, PrivacyPolicyLinkOpensThePage) {
    loadSplash();
    step();
    engine.find("Canvas/PrivacyPolicyPanel/PrivacyPolicyLink")
        ->getComponent<Button>()
        ->onClick.invoke();
    // Has to be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], splash->privacyPolicyUrl);
}

TEST_F(SplashTest, BarFollowsTheTimeScale) {
    loadSplash();
    step();
    accept()->onClick.invoke();
    Time::setTimeScale(0.5f);
    engine.runFrame(0.04f); // one physics step of game time
    // A full-speed first step adds 0.001, so half speed gives 0.0005. The 0.04 frame is 0.02 of
    // game time, which is exactly one step.
    EXPECT_NEAR(splash->loadingStay, 0.0005f, 1e-7f);
    // The time scale is global and would slow down later tests. A failed EXPECT does not return,
    // so this line is still reached.
    Time::setTimeScale(1);
}

} // namespace
} // namespace kb
