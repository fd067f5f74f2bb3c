// The small presentation helpers on a timeline of game time: the engine prompt's blink,
// the controls overlay's alternating pictures and late close button, and the coins'
// replayed animations.

#include "core/core.h"
#include "rules/animate_blink.h"
#include "rules/animate_obj.h"
#include "rules/repeat.h"
#include "rules/strip_animation.h"
#include "tween/tween_system.h"
#include "ui/image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kb {
namespace {

// Plays blinking, alternating and replaying objects on a hand-driven clock and samples them
// shortly before and after each expected change. A test builds its scene through load(), calls
// restart() at the moment its timeline begins, then steps forward with until(). The engine's own
// time never goes back; only the fixture's count does, so sample times must increase between
// restarts.
struct HelperFixture : ::testing::Test {
    Engine engine;
    TweenSystem tweens{engine};
    float now = 0;

    HelperFixture() {
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
    }
    // Shuts the engine down while the tween system still exists, since members are destroyed in
    // reverse order and tweens would otherwise go first.
    ~HelperFixture() override { engine.shutdown(); }

    // The builder runs inside this call, so it may capture a test's locals by reference. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void load(std::function<void(Scene&)> build) {
        engine.registerScene("Helpers", std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("Helpers"));
    }
    // Runs 10 ms frames until `t` seconds after the last restart().
    void until(float t) {
        // The half-frame margin absorbs rounding in the summed float: for 0.40 s exactly 40 frames
        // run, even if the sum ends slightly below 0.40.
        while (now + 0.005f < t) {
            engine.runFrame(0.01f);
            now += 0.01f;
        }
    }
    void restart() { now = 0; }
};

TEST_F(HelperFixture, BlinkSwapsEveryFortyFiveHundredthsAndStopsWhenHidden) {
    GameObject *ring = nullptr, *lit = nullptr, *dim = nullptr;
    load([&](Scene& s) {
        ring = &s.createObject("EngineBg");
        lit = &s.createObject("Lit", ring);
        dim = &s.createObject("Dim", ring);
        auto& blink = ring->addComponent<AnimateBlink>();
        blink.onObject = lit;
        blink.closeObject = dim;
        // Hidden while the scene loads, so the first beat begins at the activation below, together
        // with restart().
        ring->setActive(false);
    });
    ring->setActive(true);
    restart();
    struct Step {
        float t;
        bool lit;
    };
    // Swaps fall at 0.45, 0.90 and 1.35 s, and each is sampled 0.05 s before and after.
    for (Step step : {Step{0, true},
                      {0.40f, true},
                      {0.50f, false},
                      {0.85f, false},
                      {0.95f, true},
                      {1.30f, true},
                      {1.40f, false}}) {
        until(step.t);
        EXPECT_EQ(lit->activeSelf(), step.lit) << "at " << step.t << " s";
        EXPECT_EQ(dim->activeSelf(), !step.lit) << "at " << step.t << " s";
    }
    // Hidden mid-cycle: no pending swap fires while hidden, and the next showing starts lit
    // on a fresh beat.
    ring->setActive(false);
    // Runs 1.6 s more while hidden, over three beats, so a swap left pending would have shown by
    // now.
    until(3);
    EXPECT_FALSE(lit->activeSelf());
    EXPECT_TRUE(dim->activeSelf());
    ring->setActive(true);
    restart();
    // Checked before any frame runs: the activation itself must light the ring again.
    EXPECT_TRUE(lit->activeSelf());
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f}) {
        until(t);
        EXPECT_TRUE(lit->activeSelf()) << t << " s after showing again";
    }
    until(0.5f);
    EXPECT_FALSE(lit->activeSelf());
}

TEST_F(HelperFixture, OverlayAlternatesFirstPictureFirstAndShowsItsCloseButtonLate) {
    GameObject *overlay = nullptr, *ok = nullptr;
    Image *one = nullptr, *two = nullptr;
    load([&](Scene& s) {
        overlay = &s.createObject("ControlTut");
        one = &s.createObject("Hand1", overlay).addComponent<Image>();
        two = &s.createObject("Hand2", overlay).addComponent<Image>();
        ok = &s.createObject("OkGotIt", overlay);
        ok->setActive(false);
        auto& anim = overlay->addComponent<AnimateObj>();
        anim.obj1 = &one->gameObject();
        anim.obj2 = &two->gameObject();
        anim.CloseBtn = ok;
        overlay->setActive(false);
    });
    overlay->setActive(true);
    restart();
    struct Step {
        float t;
        bool first; // obj1's image enabled (and obj2's not)
        bool ok;
    };
    // The pictures change every 0.3 s, so obj2 is on from 0.3 to 0.6 s and obj1 from 0.6 to 0.9 s.
    // The close button appears between 1.45 and 1.55 s, close to the fifth change at 1.5 s.
    for (Step step : {Step{0, true, false},
                      {0.25f, true, false},
                      {0.35f, false, false},
                      {0.65f, true, false},
                      {0.95f, false, false},
                      {1.45f, true, false},
                      {1.55f, false, true}}) {
        until(step.t);
        // The pictures take turns through their image's enabled flag, while the close button is
        // switched as a whole object.
        EXPECT_EQ(one->enabled(), step.first) << "at " << step.t << " s";
        EXPECT_EQ(two->enabled(), !step.first) << "at " << step.t << " s";
        EXPECT_EQ(ok->activeSelf(), step.ok) << "at " << step.t << " s";
    }
    until(1.65f); // obj2's turn
    // Shown again: obj1 first, on one beat only (the old alternation was cancelled).
    overlay->setActive(false);
    // Shown again at 1.65 s of the old timeline, whose next change was due at 1.8 s. If it had
    // survived, obj1 would go off 0.15 s from now and fail the check at 0.25 s.
    overlay->setActive(true);
    restart();
    for (float t : {0.0f, 0.1f, 0.25f}) {
        until(t);
        EXPECT_TRUE(one->enabled()) << t << " s after showing again";
        EXPECT_FALSE(two->enabled());
    }
    until(0.35f);
    EXPECT_FALSE(one->enabled());
}

TEST_F(HelperFixture, CoinsReplayTheirAnimationsEveryTwoPointTwoSecondsFirstThreeOnly) {
    GameObject* coins[4] = {};
    load([&](Scene& s) {
        GameObject& root = s.createObject("ShopCoins");
        auto& repeat = root.addComponent<Repeat>();
        for (int i = 0; i < 4; ++i) {
            coins[i] = &s.createObject("Coin" + std::to_string(i), &root);
            auto& pop = coins[i]->addComponent<StripAnimation>();
            pop.from = 0;
            pop.to = 1;
            pop.durationSeconds = 0.25f;
            // All four coins are handed over, so leaving the last one out is the component's own
            // doing.
            repeat.coins.push_back(coins[i]);
        }
    });
    restart();
    auto scale = [&](int i) { return coins[i]->transform.localScale().x; };
    struct Step {
        float t;
        bool replaying; // the first three coins are mid-animation
    };
    // Replays start at 2.2 and 4.4 s and last 0.25 s. The samples at 2.25 and 4.45 s come 0.05 s
    // into a replay, when the scale is still under half; the others find the coins at rest.
    for (Step step : {Step{2.15f, false},
                      {2.25f, true},
                      {2.6f, false},
                      {4.35f, false},
                      {4.45f, true},
                      {4.8f, false}}) {
        until(step.t);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(scale(i) < 0.5f, step.replaying) << "coin " << i << " at " << step.t;
        EXPECT_FLOAT_EQ(scale(3), 1) << "the fourth coin is never replayed";
    }
}

} // namespace
} // namespace kb
