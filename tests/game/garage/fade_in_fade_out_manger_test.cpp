// The buy cut-scene's fade sequence: its timeline, a restart mid-way, and the clean state
// that hide leaves.
// The file keeps the registered spelling "FadeInFadeOutManger" on purpose.

#include "game/flow/flow_fixture.h"
#include "garage/fade_in_fade_out_manger.h"
#include "ui/image.h"

namespace kb {
namespace {

// Plays the two-image fade on the engine's clock and checks image opacity, active flags and
// pending invokes at chosen moments. The fixture registers a small scene with the component on a
// root object and the two images as inactive children, and the load fills the three pointers
// before a test body runs. Timeline tests note the clock at the call and move to offsets from that
// start, so errors from single frames do not add up over a sequence of almost ten seconds.
struct FadeTest : test::FlowFixture {
    FadeInFadeOutManger* fade = nullptr;
    Image* in = nullptr;
    Image* out = nullptr;

    FadeTest() {
        engine.registerScene("Garage_Baked", [this](Scene& s) {
            GameObject& root = s.createObject("Fades");
            fade = &root.addComponent<FadeInFadeOutManger>();
            GameObject& a = s.createObject("FadeIn", &root);
            in = &a.addComponent<Image>();
            // Clear here and opaque black below are the same resting colours that the tests expect
            // hide to restore.
            in->color = Color{0, 0, 0, 0};
            a.setActive(false);
            GameObject& b = s.createObject("FadeOut", &root);
            out = &b.addComponent<Image>();
            out->color = Color{0, 0, 0, 1};
            b.setActive(false);
            fade->fadeIn = in;
            fade->fadeOut = out;
        });
        engine.loadSceneNow("Garage_Baked");
        step();
    }
    bool inShown() const { return in->gameObject().activeSelf(); }
    bool outShown() const { return out->gameObject().activeSelf(); }
    // Runs to `t` seconds after `start` on the game clock.
    void runTo(double start, double t) { advance(start + t - engine.clock().time); }
};

TEST_F(FadeTest, RegistersTheFirstInstanceOnly) {
    EXPECT_EQ(FadeInFadeOutManger::instance.get(), fade);
    GameObject& other = engine.activeScene()->createObject("Other");
    other.addComponent<FadeInFadeOutManger>();
    EXPECT_EQ(FadeInFadeOutManger::instance.get(), fade);
}

TEST_F(FadeTest, GarageSequenceTimeline) {
    const double t0 = engine.clock().time;
    fade->fadeInFadeOut(0.5f, 0.75f, 0.7f);
    EXPECT_EQ(fade->fadeInTime, 0.5f);
    EXPECT_EQ(fade->fadeOutTime, 0.75f);

    runTo(t0, 0.25); // half-way to black
    EXPECT_TRUE(inShown());
    EXPECT_FALSE(outShown());
    // A tolerance of 0.05 in opacity equals 0.025 s of this 0.5 s fade, which leaves room for
    // where the frames fall.
    EXPECT_NEAR(in->color.a, 0.5f, 0.05f);
    runTo(t0, 0.6);
    EXPECT_NEAR(in->color.a, 1.0f, 1e-6f);

    runTo(t0, 0.72); // the reveal began at 0.7 s
    EXPECT_TRUE(outShown());
    EXPECT_FALSE(inShown());
    // The reveal lasts from 0.7 to 0.7 + 0.75 = 1.45 s, so at 1.5 s both images must be fully
    // clear.
    runTo(t0, 1.5);
    EXPECT_NEAR(out->color.a, 0.0f, 1e-6f);
    EXPECT_NEAR(in->color.a, 0.0f, 1e-6f);

    runTo(t0, 6.2); // Ending is due at 0.5 + 0.75 + 5 = 6.25 s
    EXPECT_TRUE(outShown());
    runTo(t0, 6.3);
    EXPECT_TRUE(inShown());
    EXPECT_FALSE(outShown());
    EXPECT_EQ(fade->fadeInTime, 0.5f);
    // Ending schedules TheEnd by name, 1.7 s later: 6.25 + 1.7 = 7.95 s.
    EXPECT_TRUE(fade->isInvoking("TheEnd"));

    runTo(t0, 7.9); // TheEnd at 7.95 s
    EXPECT_TRUE(inShown());
    runTo(t0, 8.0);
    EXPECT_TRUE(outShown());
    EXPECT_FALSE(inShown());
    // The stored duration changes from 0.75 to 1.5, which shows that TheEnd starts its own, slower
    // reveal.
    EXPECT_EQ(fade->fadeOutTime, 1.5f);
    // This scene has no hub, so the step logs that and the sequence still goes on to hide.
    EXPECT_TRUE(log.contains("no UIManager"));

    runTo(t0, 9.6); // hide at 9.65 s
    EXPECT_TRUE(outShown());
    runTo(t0, 9.7);
    EXPECT_FALSE(inShown());
    EXPECT_FALSE(outShown());
    EXPECT_EQ(out->color.a, 1.0f);
    EXPECT_EQ(in->color.a, 0.0f);
    EXPECT_FALSE(fade->isInvoking());
}

TEST_F(FadeTest, SecondCallRestartsTheTimeline) {
    const double first = engine.clock().time;
    fade->fadeInFadeOut(0.5f, 0.75f, 0.7f);
    // At 3 s the first reveal is over but its Ending is still pending, so the second call has
    // something to cancel.
    runTo(first, 3.0);
    const double second = engine.clock().time;
    fade->fadeInFadeOut(0.5f, 0.75f, 0.7f);
    EXPECT_TRUE(fade->isInvoking("fadeInScreen"));
    runTo(second, 0.3);
    EXPECT_TRUE(inShown());
    // The first sequence's Ending (due at 6.25 s after the first call) never runs.
    runTo(first, 6.4);
    // This is 3.4 s into the second run, after its reveal. A surviving first Ending would have
    // shown the black image again and left TheEnd pending.
    EXPECT_TRUE(outShown());
    EXPECT_FALSE(inShown());
    EXPECT_FALSE(fade->isInvoking("TheEnd"));
    runTo(second, 6.3);
    EXPECT_TRUE(inShown());
    runTo(second, 9.7);
    EXPECT_FALSE(inShown());
    EXPECT_FALSE(outShown());
    EXPECT_FALSE(fade->isInvoking());
}

TEST_F(FadeTest, HideEndsASequenceAndLeavesTheImagesReady) {
    fade->fadeInFadeOut(0.5f, 0.75f, 0.7f);
    advance(0.3); // mid-fade
    fade->hide();
    EXPECT_FALSE(inShown());
    EXPECT_FALSE(outShown());
    EXPECT_EQ(out->color.a, 1.0f);
    EXPECT_EQ(in->color.a, 0.0f);
    EXPECT_FALSE(fade->isInvoking());
    // This reaches 1.3 s after the call, beyond both the end of the fade at 0.5 s and the reveal
    // due at 0.7 s.
    advance(1.0); // the interrupted fade does not come back
    EXPECT_EQ(in->color.a, 0.0f);
    EXPECT_FALSE(inShown());
}

TEST_F(FadeTest, ScheduledFormsUseTheStoredDurations) {
    fade->fadeInTime = 0.2f;
    // An invoke by name passes no duration, so the fade has to read fadeInTime.
    fade->invoke("fadeInScreen", 0);
    advance(0.25);
    EXPECT_NEAR(in->color.a, 1.0f, 1e-6f);
    fade->fadeOutScreen(0.4f);
    EXPECT_EQ(fade->fadeOutTime, 0.4f);
    // Half of 0.4 s has passed, so the black image is half-way back from 1 to 0.
    advance(0.2);
    EXPECT_NEAR(in->color.a, 0.5f, 0.05f);
}

TEST_F(FadeTest, FollowsTheGameClock) {
    fade->fadeInScreen(0.5f);
    Time::setTimeScale(0);
    // Sixty frames of 0.02 s make 1.2 s, more than twice the fade, yet the opacity must hardly
    // move.
    for (int i = 0; i < 60; ++i)
        engine.runFrame(0.02f);
    EXPECT_LT(in->color.a, 0.1f);
    // The scale is set through a static call, not on the fixture's engine, so the test puts it
    // back itself.
    Time::setTimeScale(1);
}

} // namespace
} // namespace kb
