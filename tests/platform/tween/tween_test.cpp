// Tweens in a running engine: end values, eased progress, the two clocks, duration 0,
// cancelling, destroyed targets, callbacks that change the tween list mid-pass, delays,
// loops, and the facade's missing-system path. The widgets' own tweens are tested with
// the widgets (tests/platform/ui/ui_tweens_test.cpp).

#include "core/core.h"
#include "tween/tween.h"

#include "support/tween_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kb;

namespace {

// Durations in these tests turn into frame counts through this step: 0.5 s is 30 frames and 1 s is
// 60.
constexpr float kFrame = 1.0f / 60.0f;

// Plain fields for floatProperty and colorProperty.
class Holder : public Behaviour {
public:
    // The tests rely on these starting values: several check that a field which was never written
    // still reads 0, or that the tint is still opaque black.
    float a = 0;
    float b = 0;
    Color tint{0, 0, 0, 1};
};

// Member order matters: the tween system is built from the engine, so the engine is declared
// before it and destroyed after it. The raw pointers refer to objects that belong to the loaded
// scene, and they dangle once that object is destroyed or the scene is replaced.
struct TweenFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    TweenSystem tweens{engine};
    GameObject* obj = nullptr;
    GameObject* other = nullptr;
    GameObject* child = nullptr;
    Holder* holder = nullptr;
    Holder* otherHolder = nullptr;

    // The system is registered twice, as an engine system and as the TweenSystem service, before
    // any scene loads. The static Tween calls take no system argument, so they depend on this
    // setup.
    void SetUp() override {
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
        // The builder runs when the scene loads, not here, so the object pointers stay null until
        // loadSceneNow at the end of SetUp.
        engine.registerScene("Main", [this](Scene& s) {
            obj = &s.createObject("Obj");
            holder = &obj->addComponent<Holder>();
            other = &s.createObject("Other");
            otherHolder = &other->addComponent<Holder>();
            // A moved, scaled parent, so world and local positions differ.
            other->transform.setLocalPosition({10, 0, -4});
            // With this parent, a child at local zero sits at world (10, 0, -4), and one local
            // unit covers two world units.
            other->transform.setLocalScale({2, 2, 2});
            child = &s.createObject("Child", other);
        });
        // Loading this scene leaves the fixture's pointers as they were, still aimed at the
        // objects of "Main". Tests that switch scenes must not follow them afterwards.
        engine.registerScene("Empty", [](Scene& s) { s.createObject("Nothing"); });
        ASSERT_TRUE(engine.loadSceneNow("Main"));
    }
    // With the default step, n frames advance the engine by n/60 s of real time; the time scale is
    // applied on top of that.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(dt);
    }
};

// ---------------------------------------------------------------- End values

TEST_F(TweenFixture, EveryKindLandsExactlyOnItsEndValueOnTheLastFrameThenCompletes) {
    // 0.3 s at 60 fps: still running after 17 frames, done on the 18th.
    struct Case {
        std::string name;
        // The fixture comes in as an argument so that the lambda reads the current objects when it
        // is called, not when the table is built.
        std::function<TweenHandle(TweenFixture&)> start;
        // Compares with == on purpose: the last step has to store the end value itself, not a
        // result of interpolation that is merely close.
        std::function<bool(TweenFixture&)> atEnd;
    };
    const Color aqua{0.1f, 0.7f, 0.9f, 0.3f};
    const Vec3 spot{1.7f, -3.1f, 0.3f};
    // Starts outside the 0.2 to 0.7 range of the value tween, so a callback that never ran cannot
    // pass for a finished one. The lambdas hold it by reference, so it has to outlive the cases.
    float seen = -1;
    const std::vector<Case> cases = {
        {"float property",
         [](TweenFixture& f) { return Tween::floatProperty(*f.holder, f.holder->a, 0.7f, 0.3f); },
         [](TweenFixture& f) { return f.holder->a == 0.7f; }},
        {"colour property",
         [&](TweenFixture& f) {
             return Tween::colorProperty(*f.holder, f.holder->tint, aqua, 0.3f);
         },
         [&](TweenFixture& f) { return f.holder->tint == aqua; }},
        {"value",
         [&](TweenFixture& f) {
             return Tween::value(*f.obj, 0.2f, 0.7f, 0.3f, [&](float v) { seen = v; });
         },
         [&](TweenFixture&) { return seen == 0.7f; }},
        {"move local", [&](TweenFixture& f) { return Tween::moveLocal(*f.child, spot, 0.3f); },
         [&](TweenFixture& f) { return f.child->transform.localPosition() == spot; }},
        {"move world (root)", [&](TweenFixture& f) { return Tween::move(*f.obj, spot, 0.3f); },
         [&](TweenFixture& f) { return f.obj->transform.position() == spot; }},
        {"scale", [&](TweenFixture& f) { return Tween::scale(*f.child, spot, 0.3f); },
         [&](TweenFixture& f) { return f.child->transform.localScale() == spot; }},
    };
    test::expectEachTweenEndsOnItsLastFrame(*this, cases);
}

// The child starts at world (10, 0, -4). Halfway to (3, 1, 2) is x = (10 + 3) / 2 = 6.5 and z =
// (-4 + 2) / 2 = -1. The end is compared with a tolerance because the world point passes through
// the parent's offset and scale; in local terms it is (-3.5, 0.5, 3).
TEST_F(TweenFixture, WorldMoveUnderAMovedParentReachesTheWorldPoint) {
    const Vec3 spot{3, 1, 2};
    Tween::move(*child, spot, 0.5f);
    // 15 frames are 0.25 s, half of the 0.5 s move.
    frames(15);
    // Halfway (linear) between the start, the parent's origin, and the spot.
    const Vec3 half = child->transform.position();
    EXPECT_NEAR(half.x, 6.5f, 1e-4f);
    EXPECT_NEAR(half.z, -1.0f, 1e-4f);
    frames(15);
    const Vec3 end = child->transform.position();
    EXPECT_NEAR(end.x, spot.x, 1e-5f);
    EXPECT_NEAR(end.y, spot.y, 1e-5f);
    EXPECT_NEAR(end.z, spot.z, 1e-5f);
}

// ---------------------------------------------------------------- Eased progress

TEST_F(TweenFixture, IntermediateValuesFollowTheEase) {
    struct Case {
        Ease ease;
        // Shares are independent of the tweened range; the check below maps them to 2 + 4 * share,
        // so InOutQuad at a quarter of the time expects 2 + 4 * 0.125 = 2.5.
        float at0, at25, at50, at75, at100; // share of the way
    };
    const Case cases[] = {
        {Ease::Linear, 0, 0.25f, 0.5f, 0.75f, 1},
        {Ease::InOutQuad, 0, 0.125f, 0.5f, 0.875f, 1},
        {Ease::InOutFlash, 0, 0.14644661f, 0.5f, 0.85355339f, 1},
        {Ease::OutQuad, 0, 0.4375f, 0.75f, 0.9375f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(easeName(c.ease));
        // The previous case left 6 here, and a tween starts from the value the field holds, so the
        // start has to be put back.
        holder->a = 2;
        const int id = Tween::floatProperty(*holder, holder->a, 6, 1).setEase(c.ease).id();
        std::vector<float> seen;
        engine.runFrame(0); // the start frame: t = 0
        seen.push_back(holder->a);
        for (int i = 0; i < 4; ++i) {
            // Quarter seconds are exact in binary, so four of them add up to exactly 1 s and the
            // last sample falls on the end of the tween.
            engine.runFrame(0.25f);
            seen.push_back(holder->a);
        }
        const float want[] = {c.at0, c.at25, c.at50, c.at75, c.at100};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(seen[i], 2 + 4 * want[i], 1e-5f) << "step " << i;
        EXPECT_EQ(holder->a, 6.0f);
        EXPECT_FALSE(tweens.isTweening(id));
    }
}

// ---------------------------------------------------------------- Clocks

TEST_F(TweenFixture, ScaledTweensFollowTheTimeScaleAndUnscaledOnesIgnoreIt) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        float afterOneSecond; // real seconds
        bool runningThen;
    };
    // After 60 real frames a scaled tween has lived timeScale seconds: at 0.2 it stands at 0.2 and
    // still runs, at 0 it has not moved. The unscaled ones have finished in either case.
    const Case cases[] = {
        {0, false, 0, true},    {0, true, 1, false},  {0.2f, false, 0.2f, true},
        {0.2f, true, 1, false}, {1, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale) +
                     (c.ignoreTimeScale ? " unscaled" : " scaled"));
        engine.clock().timeScale = c.timeScale;
        holder->a = 0;
        const int id = Tween::floatProperty(*holder, holder->a, 1, 1)
                           .setIgnoreTimeScale(c.ignoreTimeScale)
                           .id();
        frames(60);
        EXPECT_NEAR(holder->a, c.afterOneSecond, 1e-4f);
        EXPECT_EQ(tweens.isTweening(id), c.runningThen);
        // Tweens slowed or frozen by the time scale are still alive here and would go on writing
        // the field during the next case.
        tweens.cancel(id);
    }
    // A scaled tween at 0.2 takes five real seconds: 300 frames, not 299.
    engine.clock().timeScale = 0.2f;
    // Each frame now adds 1/300 s of scaled time, so after 299 frames the tween is one step short
    // of its end.
    holder->a = 0;
    const int id = Tween::floatProperty(*holder, holder->a, 1, 1).id();
    frames(299);
    EXPECT_TRUE(tweens.isTweening(id));
    frames(1);
    EXPECT_EQ(holder->a, 1.0f);
    EXPECT_FALSE(tweens.isTweening(id));
}

// Progress is carried over as time already played: 0.5 s before the pause, nothing during it, then
// 15 unscaled frames add 0.25 s and give 0.75. Measuring real time from the start would count the
// paused half second too and finish the tween.
TEST_F(TweenFixture, SwitchingToTheUnscaledClockMidWayKeepsTheProgress) {
    const int id = Tween::floatProperty(*holder, holder->a, 1, 1).id();
    frames(30);
    EXPECT_NEAR(holder->a, 0.5f, 1e-4f);
    engine.clock().timeScale = 0; // a pause
    frames(30);
    EXPECT_NEAR(holder->a, 0.5f, 1e-4f);
    tweens.setIgnoreTimeScale(id, true);
    frames(15);
    EXPECT_NEAR(holder->a, 0.75f, 1e-4f);
}

// ---------------------------------------------------------------- Duration 0

TEST_F(TweenFixture, DurationZeroSetsTheEndValueAtTheCallAndCompletesAtOnce) {
    holder->a = 0.4f;
    float seen = -1;
    int completed = 0;
    const TweenHandle h = Tween::floatProperty(*holder, holder->a, 1, 0);
    EXPECT_EQ(holder->a, 1.0f); // before any frame
    // The tween is over before the callback can be attached, so setOnComplete has to call it on
    // the spot, without waiting for a frame.
    h.setOnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    // The id is positive although nothing runs, which tells a tween that finished at once from one
    // that was refused, whose id is 0.
    EXPECT_GT(h.id(), 0);
    EXPECT_FALSE(tweens.isTweening(h.id()));
    EXPECT_FALSE(tweens.isTweening(*obj));

    Tween::value(*obj, 3, 9, 0, [&](float v) { seen = v; });
    EXPECT_EQ(seen, 9.0f);
    Tween::scale(*obj, Vec3::zero(), 0);
    EXPECT_EQ(obj->transform.localScale(), Vec3::zero());

    // A bad duration is logged and treated as 0.
    Tween::floatProperty(*holder, holder->b, 0.25f, -1);
    EXPECT_EQ(holder->b, 0.25f);
    // NaN fails every ordinary comparison, so a plain "less than zero" test would let it through;
    // it must end up on the same path as -1.
    Tween::floatProperty(*holder, holder->b, 0.5f, std::nanf(""));
    EXPECT_EQ(holder->b, 0.5f);
    EXPECT_TRUE(log.contains("Tween.floatProperty: duration"));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

// ---------------------------------------------------------------- Cancelling

TEST_F(TweenFixture, CancelByIdStopsWritingAndNeverCompletes) {
    int completed = 0;
    const int id =
        Tween::floatProperty(*holder, holder->a, 1, 1).setOnComplete([&] { ++completed; }).id();
    const int kept = Tween::floatProperty(*holder, holder->b, 1, 1).id();
    frames(15);
    // Kept to compare exactly later: cancelling leaves the field at the value it had reached,
    // neither going back to the start nor jumping to the end.
    const float stoppedAt = holder->a;
    EXPECT_GT(stoppedAt, 0);
    Tween::cancel(id);
    EXPECT_FALSE(Tween::isTweening(id));
    EXPECT_TRUE(Tween::isTweening(kept));
    // Two seconds, well past both durations, so the cancelled tween would have ended by now and
    // the kept one has.
    frames(120);
    EXPECT_EQ(holder->a, stoppedAt);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(holder->b, 1.0f);
    Tween::cancel(id);    // again: ignored
    Tween::cancel(0);     // the empty id: ignored
    Tween::cancel(99999); // never issued: ignored
}

// A tween on a component counts as belonging to the component's object, so cancelling `obj` stops
// the field tween on `holder` along with the move and the value. Children are not included. Of
// five tweens, one survives both cancels and completes.
TEST_F(TweenFixture, CancelByTargetStopsAllOfItsTweensAndOnlyThose) {
    int completed = 0;
    auto count = [&] { ++completed; };
    Tween::floatProperty(*holder, holder->a, 1, 1).setOnComplete(count);
    Tween::move(*obj, {5, 5, 5}, 1).setOnComplete(count);
    Tween::value(*obj, 0, 1, 1, [](float) {}).setOnComplete(count);
    Tween::floatProperty(*otherHolder, otherHolder->a, 1, 1).setOnComplete(count);
    Tween::scale(*child, {3, 3, 3}, 1).setOnComplete(count); // a child of `other`
    frames(10);
    EXPECT_TRUE(Tween::isTweening(*obj));
    const float fieldThen = holder->a;
    const Vec3 posThen = obj->transform.position();

    Tween::cancel(*obj);
    EXPECT_FALSE(Tween::isTweening(*obj));
    EXPECT_TRUE(Tween::isTweening(*other));
    Tween::cancel(*other); // its child's tween is the child's own
    EXPECT_TRUE(Tween::isTweening(*child));
    // The child's scale has played 10 of its 60 frames, so 70 more carry it past the end.
    frames(70);
    EXPECT_EQ(holder->a, fieldThen);
    EXPECT_EQ(obj->transform.position(), posThen);
    EXPECT_EQ(completed, 1); // only the child's scale
    EXPECT_EQ(child->transform.localScale(), (Vec3{3, 3, 3}));
}

// ---------------------------------------------------------------- Destroyed targets

TEST_F(TweenFixture, DestroyedTargetStopsItsTweensSilently) {
    int completed = 0;
    int calls = 0;
    auto count = [&] { ++completed; };
    Tween::floatProperty(*holder, holder->a, 1, 1).setOnComplete(count);
    Tween::colorProperty(*holder, holder->tint, Color::red(), 1).setOnComplete(count);
    Tween::move(*obj, {1, 2, 3}, 1).setOnComplete(count);
    const int valueId =
        Tween::value(*obj, 0, 1, 1, [&](float) { ++calls; }).setOnComplete(count).id();
    frames(10);
    engine.destroy(*obj);
    frames(1); // destroyed at the end of this frame
    // Taken after the frame that removes the object, since the value callback may still run during
    // that frame.
    const int callsThen = calls;
    frames(80);
    EXPECT_EQ(calls, callsThen);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tweens.isTweening(valueId));
    EXPECT_EQ(tweens.runningCount(), 0u);
}

// Three lifetimes are told apart here: the field tween and the first value tween are tied to the
// component and end with it, while the second value tween is tied to the object and goes on.
TEST_F(TweenFixture, DestroyedBehaviourStopsItsFieldAndOwnerTweensWhileTheObjectStays) {
    int ownerCalls = 0, objectCalls = 0;
    Tween::floatProperty(*holder, holder->a, 1, 1);
    Tween::value(*holder, 0, 1, 1, [&](float) { ++ownerCalls; });
    Tween::value(*obj, 0, 1, 1, [&](float) { ++objectCalls; });
    frames(10);
    engine.destroy(*holder);
    frames(1);
    const int ownerThen = ownerCalls, objectThen = objectCalls;
    frames(10);
    EXPECT_EQ(ownerCalls, ownerThen);
    // A running value tween calls back once a frame, so ten frames give exactly ten calls; its 60
    // frames are not yet used up.
    EXPECT_EQ(objectCalls, objectThen + 10);
    EXPECT_EQ(tweens.runningCount(), 1u);
}

TEST_F(TweenFixture, InactiveTargetsKeepTweening) {
    // A hidden image fades back to opaque so that it is ready when it is shown again.
    holder->a = 0;
    obj->setActive(false);
    Tween::floatProperty(*holder, holder->a, 1, 0.5f);
    Tween::move(*obj, {4, 0, 0}, 0.5f);
    frames(30);
    EXPECT_EQ(holder->a, 1.0f);
    EXPECT_EQ(obj->transform.position(), (Vec3{4, 0, 0}));
}

// The count is read straight after the load with no frame in between, so the scene's tweens must
// be gone by the time loadSceneNow returns. The persistent tween keeps its half second of progress
// and needs just 30 more frames.
TEST_F(TweenFixture, SceneUnloadDropsTheScenesTweensAndPersistentOnesGoOn) {
    GameObject& keeper = engine.createPersistentObject("Keeper");
    Holder& kept = keeper.addComponent<Holder>();
    Tween::floatProperty(kept, kept.a, 1, 1);
    Tween::floatProperty(*holder, holder->a, 1, 1);
    Tween::value(*obj, 0, 1, 1, [](float) {});
    frames(30);
    ASSERT_TRUE(engine.loadSceneNow("Empty"));
    EXPECT_EQ(tweens.runningCount(), 1u);
    frames(30);
    EXPECT_EQ(kept.a, 1.0f);
}

// ---------------------------------------------------------------- Callbacks mid-pass

TEST_F(TweenFixture, OnCompleteMayChainANewTweenOnTheSameField) {
    std::vector<std::string> journal;
    // Declared ahead of the call because the callback reads it by reference; the id is assigned
    // when the whole chain has returned, long before the callback runs.
    int firstId = 0;
    firstId = Tween::floatProperty(*holder, holder->a, 1, 0.5f)
                  .setOnComplete([&] {
                      // Inside on-complete the finished tween already counts as ended, hence the 0
                      // in the journal. Code that chains tweens can rely on that.
                      journal.push_back("first done, tweening=" +
                                        std::to_string(Tween::isTweening(firstId)));
                      Tween::floatProperty(*holder, holder->a, 0, 0.5f)
                          .setEase(Ease::InOutQuad)
                          .setOnComplete([&] { journal.push_back("second done"); });
                  })
                  .id();
    frames(30);
    EXPECT_EQ(holder->a, 1.0f);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "first done, tweening=0");
    // The second tween was started in frame 30 and takes its first step in frame 31. Fifteen
    // frames are then half of its time, where InOutQuad is at 0.5.
    frames(15);
    EXPECT_NEAR(holder->a, 0.5f, 1e-4f);
    frames(15);
    EXPECT_EQ(holder->a, 0.0f);
    ASSERT_EQ(journal.size(), 2u);
}

// Order in the list decides the outcome: the cancelling value tween is started before the field
// tween, so it runs first in the pass and the field tween never gets a step. Both ids are captured
// by reference, as they are assigned after the lambdas are built.
TEST_F(TweenFixture, OnUpdateMayCancelItselfOrATweenLaterInTheList) {
    int calls = 0;
    int completed = 0;
    int selfId = 0;
    selfId = Tween::value(*obj, 0, 1, 1, [&](float) {
                 if (++calls == 3) Tween::cancel(selfId);
             }).setOnComplete([&] {
                   ++completed;
               }).id();
    int laterId = 0;
    Tween::value(*other, 0, 1, 1, [&](float) { Tween::cancel(laterId); });
    laterId = Tween::floatProperty(*otherHolder, otherHolder->a, 1, 1).id();
    frames(90);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(otherHolder->a, 0.0f); // cancelled before its first write
}

TEST_F(TweenFixture, CallbacksMayStartManyTweensAndCancelTheirOwnTargetDuringThePass) {
    // Starting many tweens from inside the pass must not move the list being walked, nor
    // the callback that is running (its one-pointer capture sits inside the list's
    // storage, so a move would leave it reading freed memory).
    struct Burst {
        // Sized once and never resized: the tweens keep writing to these elements, so growing the
        // vector while they run would leave them pointing at old storage.
        std::vector<float> values = std::vector<float>(300, 0.0f);
        Holder* holder = nullptr;
        int bursts = 0;
        void start() {
            for (float& v : values)
                Tween::floatProperty(*holder, v, 1, 0.5f);
            ++bursts; // reads the capture again after the list grew
        }
    } first, last;
    first.holder = last.holder = otherHolder;
    // Six frames long. It bursts on its first step, guarded by the count because the callback goes
    // on being called on later steps.
    Tween::value(*other, 0, 1, 0.1f, [b = &first](float) {
        if (b->bursts == 0) b->start();
    });
    // This one bursts on its final step, the one that ends it.
    Tween::value(*other, 0, 1, 0.1f, [b = &last](float v) {
        // The exact comparison works because the last step passes the end value itself, and
        // earlier steps stay below it.
        if (v == 1) b->start();
    });
    frames(1);
    EXPECT_EQ(first.values[0], 0.0f); // started during the pass: first step next frame
    // The two value tweens plus the 300 started by the first burst; those already count as running
    // before their first step.
    EXPECT_EQ(tweens.runningCount(), 302u);
    // Brings the total to six frames, 0.1 s, so the second value tween ends here and bursts while
    // it is being finished.
    frames(5);
    EXPECT_EQ(last.bursts, 1);
    frames(30);
    for (float v : first.values)
        ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(first.bursts, 1);
    frames(30);
    for (float v : last.values)
        ASSERT_EQ(v, 1.0f);

    // on-complete cancels its own target: its sibling and the one it just started go too.
    int completed = 0;
    // Lasts 2 s, so it is still under way when the 0.5 s tween below completes and cancels
    // everything on `obj`.
    Tween::floatProperty(*holder, holder->b, 1, 2).setOnComplete([&] { ++completed; });
    Tween::floatProperty(*holder, holder->a, 1, 0.5f).setOnComplete([&] {
        Tween::colorProperty(*holder, holder->tint, Color::red(), 1).setOnComplete([&] {
            ++completed;
        });
        // The colour tween started just above has not had a step yet, so cancelling it here leaves
        // the tint at its original black.
        Tween::cancel(*obj);
    });
    frames(30);
    EXPECT_EQ(holder->a, 1.0f);
    EXPECT_FALSE(Tween::isTweening(*obj));
    // Long enough for the 2 s and the 1 s tween to have completed if either had survived.
    frames(120);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(holder->tint, Color::black());
}

TEST_F(TweenFixture, ACallbackThatSwitchesSceneMidPassLeavesNoDanglingTween) {
    // Objects of the old scene are freed while the pass is still walking the list.
    Tween::value(*obj, 0, 1, 1, [&](float) {
        // The callback destroys its own target, `obj`, while it runs. The name check keeps it from
        // loading the scene a second time.
        if (engine.activeScene()->name() == "Main") engine.loadSceneNow("Empty");
    });
    // This tween and the next come later in the list, so the pass reaches them after their targets
    // are gone and must skip them without touching the field or the transform.
    Tween::floatProperty(*holder, holder->a, 1, 1);
    Tween::move(*child, {1, 1, 1}, 1);
    frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "Empty");
    EXPECT_EQ(tweens.runningCount(), 0u);
    frames(5);
}

// ---------------------------------------------------------------- Delay and loops

TEST_F(TweenFixture, DelayWaitsThenStartsFromTheValueHeldAtThatMoment) {
    // In quarter-second frames: the first waits, the second uses up the delay and writes the start
    // value 5, then the field goes 4, 3, 2 and reaches 1 on the sixth, at 1.5 s.
    int completed = 0;
    const int id = Tween::floatProperty(*holder, holder->a, 1, 1)
                       .setDelay(0.5f)
                       .setOnComplete([&] { ++completed; })
                       .id();
    engine.runFrame(0.25f);
    EXPECT_EQ(holder->a, 0.0f);
    EXPECT_TRUE(tweens.isTweening(id)); // waiting counts as tweening
    holder->a = 5;                      // changed during the delay: the tween starts from here
    engine.runFrame(0.25f);
    EXPECT_EQ(holder->a, 5.0f);
    engine.runFrame(0.25f);
    EXPECT_NEAR(holder->a, 4.0f, 1e-5f);
    engine.runFrame(0.25f);
    engine.runFrame(0.25f);
    EXPECT_EQ(completed, 0);
    engine.runFrame(0.25f); // delay + duration = 1.5 s
    EXPECT_EQ(holder->a, 1.0f);
    EXPECT_EQ(completed, 1);
}

// A plain loop jumps back to the start: 1.25 s is a quarter into the second leg, 2 + 4 * 0.25 = 3.
// A ping-pong plays that leg backwards, 6 - 1 = 5. One ping-pong counts as two legs, there and
// back, so two of them last 4 s and finish on the start value 2.
TEST_F(TweenFixture, LoopsAndPingPongsRunTheirCountAndEndOnTheirLastLeg) {
    struct Case {
        std::string name;
        int loops;
        bool pingPong;
        float at1_25, at2_5; // seconds into a 1 s tween from 2 to 6, linear
        bool runningAt4;
        float endValue; // after 10 s
    };
    const Case cases[] = {
        {"once", 1, false, 6, 6, false, 6},       {"loops 3", 3, false, 3, 4, false, 6},
        {"ping-pong 1", 1, true, 5, 2, false, 2}, // over after 2 s, back on the start value
        {"ping-pong 2", 2, true, 5, 4, false, 2}, {"loops forever", -1, false, 3, 4, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holder->a = 2;
        int completed = 0;
        TweenHandle h = Tween::floatProperty(*holder, holder->a, 6, 1);
        h = c.pingPong ? h.setPingPong(c.loops) : h.setLoops(c.loops);
        h.setOnComplete([&] { ++completed; });
        // The four groups of 5, 5, 6 and 24 quarter-second frames stop at 1.25, 2.5, 4 and 10 s.
        for (int i = 0; i < 5; ++i)
            engine.runFrame(0.25f);
        EXPECT_NEAR(holder->a, c.at1_25, 1e-4f);
        for (int i = 0; i < 5; ++i)
            engine.runFrame(0.25f);
        EXPECT_NEAR(holder->a, c.at2_5, 1e-4f);
        for (int i = 0; i < 6; ++i)
            engine.runFrame(0.25f);
        EXPECT_EQ(tweens.isTweening(h.id()), c.runningAt4);
        for (int i = 0; i < 24; ++i)
            engine.runFrame(0.25f);
        // A count of -1 never completes, so endValue is not read for that case.
        if (c.loops > 0) {
            EXPECT_EQ(holder->a, c.endValue);
            EXPECT_EQ(completed, 1);
        } else {
            EXPECT_TRUE(tweens.isTweening(h.id()));
            EXPECT_EQ(completed, 0);
            tweens.cancel(h.id());
        }
    }
}

// ---------------------------------------------------------------- Settings and the facade

TEST_F(TweenFixture, BuilderChainSetsEveryOptionAndReturnsTheId) {
    // Had the unscaled setting been lost anywhere in the chain, the field would stay at 1 and the
    // checks below would fail.
    engine.clock().timeScale = 0; // the chain asks for the unscaled clock
    bool done = false;
    holder->a = 1;
    const int id = Tween::floatProperty(*holder, holder->a, 0, 0.5f)
                       .setEase(Ease::InOutQuad)
                       .setIgnoreTimeScale(true)
                       .setOnComplete([&] { done = true; })
                       .id();
    EXPECT_TRUE(Tween::isTweening(id));
    frames(15);
    EXPECT_NEAR(holder->a, 0.5f, 1e-4f); // InOutQuad is halfway at half time
    frames(15);
    EXPECT_EQ(holder->a, 0.0f);
    EXPECT_TRUE(done);
    // Ids are distinct and positive.
    const int a = Tween::floatProperty(*holder, holder->b, 0, 1).id();
    const int b = Tween::floatProperty(*holder, holder->b, 1, 1).id();
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
}

TEST_F(TweenFixture, BadSettingsAreLoggedAndFallBackToSafeValues) {
    holder->a = 0;
    // Each setter still returns a usable handle after bad input, so the chain goes on: the delay
    // becomes none, the loop count becomes one play, and the unknown ease becomes Linear.
    const int id = Tween::floatProperty(*holder, holder->a, 1, 1)
                       .setDelay(-2)
                       .setLoops(0)
                       .setEase(Ease(250))
                       .id();
    EXPECT_TRUE(log.contains("Tween.setDelay"));
    EXPECT_TRUE(log.contains("Tween.setLoops"));
    EXPECT_TRUE(log.contains("Tween.setEase"));
    frames(30);
    EXPECT_NEAR(holder->a, 0.5f, 1e-4f); // no delay, linear
    frames(30);
    EXPECT_FALSE(tweens.isTweening(id)); // played once
    EXPECT_EQ(holder->a, 1.0f);
}

// Both tweens write the tint each frame, and the later-started one has the last word. The older
// one ends 15 frames into the newer one's 30, and the colour still lands exactly on blue.
TEST_F(TweenFixture, NewerTweenOnTheSameFieldWinsWhileBothRun) {
    // Previewing one colour and then another: the second starts from the colour reached.
    holder->tint = Color::white();
    Tween::colorProperty(*holder, holder->tint, Color::red(), 0.5f);
    frames(15);
    const Color reached = holder->tint;
    Tween::colorProperty(*holder, holder->tint, Color{0, 0, 1, 1}, 0.5f);
    frames(1);
    // One frame covers 1/30 of the way from the reached green of about 0.5 to 0, roughly 0.017,
    // well inside the tolerance.
    EXPECT_NEAR(holder->tint.g, reached.g, 0.05f);
    frames(29);
    EXPECT_EQ(holder->tint, (Color{0, 0, 1, 1}));
}

// Uses a bare engine instead of the fixture, whose SetUp would register the system.
TEST(TweenFacade, WithoutATweenSystemStartsAreLoggedAndNothingMoves) {
    LogCapture log;
    Engine engine;
    Holder* holder = nullptr;
    engine.registerScene("Main",
                         [&](Scene& s) { holder = &s.createObject("O").addComponent<Holder>(); });
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    bool done = false;
    // The refused start still returns a handle, with id 0, and the setters accept it, so callers
    // can chain without checking first.
    const TweenHandle h = Tween::floatProperty(*holder, holder->a, 1, 0.1f)
                              .setEase(Ease::OutQuad)
                              .setDelay(1)
                              .setOnComplete([&] { done = true; });
    EXPECT_EQ(h.id(), 0);
    EXPECT_FALSE(h);
    EXPECT_TRUE(log.contains("Tween.floatProperty: no tween system"));
    Tween::floatProperty(*holder, holder->b, 5, 0); // even duration 0 writes nothing
    EXPECT_EQ(holder->b, 0.0f);
    for (int i = 0; i < 20; ++i)
        engine.runFrame(kFrame);
    EXPECT_EQ(holder->a, 0.0f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(Tween::isTweening(h.id()));
    // Cancelling by object has to return quietly here as well; there is no state to check
    // afterwards.
    Tween::cancel(holder->gameObject());
}

} // namespace
