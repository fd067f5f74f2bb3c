// The level-map button scale and the show/hide event lists.

#include "flow/on_disable_event.h"
#include "flow/on_enable_event.h"
#include "flow/scale_ui.h"
#include "game/flow/flow_fixture.h"
#include "tween/tween.h"

namespace kb {
namespace {

// Runs three small UI components on bare objects in an empty scene: the button scaler and the
// lists of actions fired on show and hide. The scaler is checked both at once, with a duration of
// 0, and frame by frame with the game clock stopped.
struct SmallUiTest : test::FlowFixture {
    Scene* scene = nullptr;
    SmallUiTest() {
        engine.registerScene("Garage_Baked", [](Scene&) {});
        engine.loadSceneNow("Garage_Baked");
        scene = engine.activeScene();
    }
};

TEST_F(SmallUiTest, ScaleUiRemembersItsStartScaleAndScalesAtOnceForZero) {
    GameObject& o = scene->createObject("Button");
    o.transform.setLocalScale({0.5f, 0.6f, 0.7f});
    auto& s = o.addComponent<ScaleUI>();
    EXPECT_EQ(s.rect, (Vec3{0.5f, 0.6f, 0.7f}));
    s.ToScaleOne(0);
    EXPECT_EQ(o.transform.localScale(), (Vec3{1, 1, 1}));
    EXPECT_NE(s.id1, 0);
    s.ToScaleZero(0);
    EXPECT_EQ(o.transform.localScale(), (Vec3{0, 0, 0}));
    EXPECT_NE(s.id2, 0);
}

TEST_F(SmallUiTest, ScaleUiEasesAndRunsWhileThePauseHoldsTheClock) {
    GameObject& o = scene->createObject("Button");
    auto& s = o.addComponent<ScaleUI>();
    // With the clock at 0, any movement proves that the tween runs on unscaled time.
    Time::setTimeScale(0);
    s.ToScaleZero(0.4f);
    for (int i = 0; i < 10; ++i)
        engine.runFrame(0.01f); // a quarter of the way
    // In-out quadratic: 2 t^2 = 0.125 of the way at t = 0.25 (linear would be 0.25).
    EXPECT_NEAR(o.transform.localScale().x, 0.875f, 0.01f);
    // 0.4 seconds more, past the 0.3 that were left, so the end value is exact and the tween is
    // gone.
    for (int i = 0; i < 40; ++i)
        engine.runFrame(0.01f);
    EXPECT_EQ(o.transform.localScale(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(Tween::isTweening(s.id2));
    s.ToScaleOne(0.25f);
    for (int i = 0; i < 30; ++i)
        engine.runFrame(0.01f);
    EXPECT_EQ(o.transform.localScale(), (Vec3{1, 1, 1}));
    // The time scale is global and would otherwise stay changed for later tests.
    Time::setTimeScale(1);
}

TEST_F(SmallUiTest, EnableAndDisableEventsFireEachTime) {
    GameObject& o = scene->createObject("Panel");
    o.setActive(false);
    auto& onShow = o.addComponent<OnEnableEvent>();
    auto& onHide = o.addComponent<OnDisableEvent>();
    int shown = 0, hidden = 0;
    onShow.m_MyEvent.addListener([&] { ++shown; });
    onShow.m_MyEvent.addListener([&] { ++shown; }); // every action of the list
    onHide.m_MyEvent.addListener([&] { ++hidden; });
    for (int i = 0; i < 3; ++i) {
        o.setActive(true);
        o.setActive(false);
    }
    // Three rounds with two listeners each make 6.
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(hidden, 3);
    // A parent's deactivation hides the object too.
    GameObject& parent = scene->createObject("Parent");
    o.setParent(&parent);
    o.setActive(true);
    parent.setActive(false);
    // Showing the object under its active parent adds 2, and the parent's deactivation then adds 1
    // to hidden, though the object's own flag was not touched.
    EXPECT_EQ(shown, 8);
    EXPECT_EQ(hidden, 4);
}

} // namespace
} // namespace kb
