// Scheduling by name, timed routines and the clock they run on.

#include "recorder.h"

#include <gtest/gtest.h>

#include <set>

using namespace kb;
using namespace kb::test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records the frame on which a routine's wait ended.
class Waiter : public Behaviour {
    KB_BEHAVIOUR(Waiter)
public:
    // Stays at -1 until the wait ends, so a test can tell "never resumed" from any real frame
    // number.
    std::int64_t resumedAt = -1;
    bool afterDeactivate = false;
    bool afterSecondWait = false;

    Routine waitThenMark(double seconds) {
        co_await waitSeconds(seconds);
        resumedAt = engine().clock().frameCount;
    }
    // Switches off its own object between two waits. The running step carries on to the next
    // co_await, but the routine is stopped there, so the second flag must stay false.
    Routine deactivateSelf() {
        co_await nextFrame();
        gameObject().setActive(false);
        afterDeactivate = true; // the rest of this step still runs
        co_await nextFrame();
        afterSecondWait = true;
    }

    int carId = -1;
    // Sets 0, which differs from both the initial -1 and the 7 a test passes to the other form, so
    // the value shows which overload ran.
    void setCar() { carId = 0; }
    void setCar(int id) { carId = id; }
};

// The name setCar alone is ambiguous, so each entry gives the member function type that picks its
// overload.
KB_REGISTER(Waiter, KB_OP_AS(setCar, void (Waiter::*)()), KB_OP_AS(setCar, void (Waiter::*)(int)),
            KB_FIELD(carId))

struct SchedulingFixture : ::testing::Test {
    LogCapture log;
    Journal j;
    Engine engine;
    Recorder* rec = nullptr;
    Waiter* waiter = nullptr;

    void SetUp() override {
        engine.registerScene("Main", [this](Scene& s) {
            GameObject& o = s.createObject("Obj");
            // Runs again on each load of Main, so rec and waiter then point at the new scene's
            // components with their counters reset. After a load of another scene they dangle.
            rec = &o.addComponent<Recorder>(j, "R");
            waiter = &o.addComponent<Waiter>();
        });
        engine.registerScene("Other", [](Scene& s) { s.createObject("Other"); });
        ASSERT_TRUE(engine.loadSceneNow("Main"));
    }
    // Runs frames until the predicate holds; returns the frame count then, or -1.
    template <class P>
    std::int64_t runUntil(P done, int limit = 200) {
        // The predicate is tested after each frame, so the returned count is that of the frame
        // that made it true. The limit ends the loop when the event never comes.
        for (int i = 0; i < limit; ++i) {
            engine.runFrame(kFrame);
            if (done()) return engine.clock().frameCount;
        }
        return -1;
    }
};

TEST_F(SchedulingFixture, InvokeAndRoutinesCountScaledGameTime) {
    // 0.05 s of game time: 3 frames at scale 1, 15 frames (0.25 s) at 0.2, never at 0.
    struct Case {
        float scale;
        std::int64_t frame;
    };
    for (Case c : {Case{1, 3}, Case{0.2f, 15}, Case{0, -1}}) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(engine.loadSceneNow("Main"));
        // The frame count carries on across scene loads, so results are measured from here.
        const std::int64_t start = engine.clock().frameCount;
        engine.clock().timeScale = c.scale;
        rec->invoke("ping", 0.05f);
        waiter->startCoroutine(waiter->waitThenMark(0.05));
        const std::int64_t fired = runUntil([&] { return rec->pings > 0; }, 100);
        EXPECT_EQ(fired < 0 ? -1 : fired - start, c.frame);
        // The loop stops on the frame where ping fires, so the routine must have resumed by that
        // same frame for the counts to match. At scale 0.2 a frame adds 1/300 s, and 0.05 s takes
        // 15 of them.
        EXPECT_EQ(waiter->resumedAt < 0 ? -1 : waiter->resumedAt - start, c.frame);
        // The clock belongs to the engine rather than the scene, so the scale is put back by hand.
        engine.clock().timeScale = 1;
    }
}

TEST_F(SchedulingFixture, WholeSecondWaitsLandOnTheirFrame) {
    waiter->startCoroutine(waiter->waitThenMark(1.0));
    rec->invoke("ping", 2.0f);
    runUntil([&] { return rec->pings > 0; });
    // Sixty additions of a rounded 1/60 need not sum to exactly 1, yet the wait must end on frame
    // 60, neither one early nor one late.
    EXPECT_EQ(waiter->resumedAt, 60);
    EXPECT_EQ(j.lines.back(), "R.ping@120");
}

TEST_F(SchedulingFixture, CancelByNameLeavesOtherOperationsCancelAllRemovesEverything) {
    rec->invoke("ping", 0.1f);
    rec->invoke("pong", 0.1f);
    rec->cancelInvoke("ping");
    EXPECT_FALSE(rec->isInvoking("ping"));
    EXPECT_TRUE(rec->isInvoking("pong"));
    // Ten frames are about 0.17 s, past the 0.1 s at which both calls were due.
    frames(engine, 10);
    EXPECT_EQ(rec->pings, 0);
    EXPECT_EQ(j.lines.back(), "R.pong");

    rec->invoke("ping", 0.1f);
    rec->invokeRepeating("pong", 0.1f, 0.1f);
    rec->cancelInvoke();
    EXPECT_FALSE(rec->isInvoking());
    j.clear();
    frames(engine, 30);
    EXPECT_TRUE(j.lines.empty()) << j.joined();
}

TEST_F(SchedulingFixture, InvokeRepeatingFiresAtItsRate) {
    rec->invokeRepeating("ping", 0.5f, 0.25f);
    frames(engine, 60); // one second: at 0.5, 0.75, 1.0
    // The first argument is the delay and the second the interval, so it fires on frames 30, 45
    // and 60.
    EXPECT_EQ(rec->pings, 3);
    EXPECT_EQ(j.lines.back(), "R.ping@60");
}

TEST_F(SchedulingFixture, ScheduledOperationsOutliveDeactivationButRoutinesStop) {
    rec->invoke("ping", 0.1f);
    waiter->startCoroutine(waiter->waitThenMark(0.1));
    // Both are pending when the object goes inactive. The scheduled call still fires at 0.1 s,
    // while the routine is dropped for good.
    engine.find("Obj")->setActive(false);
    frames(engine, 20);
    EXPECT_EQ(rec->pings, 1);
    EXPECT_EQ(waiter->resumedAt, -1);
    EXPECT_EQ(engine.routineCount(), 0u);
    // Reactivating does not bring the routine back.
    engine.find("Obj")->setActive(true);
    frames(engine, 20);
    EXPECT_EQ(waiter->resumedAt, -1);
}

TEST_F(SchedulingFixture, RoutineThatDeactivatesItsObjectFinishesItsStep) {
    waiter->startCoroutine(waiter->deactivateSelf());
    frames(engine, 5);
    EXPECT_TRUE(waiter->afterDeactivate);
    EXPECT_FALSE(waiter->afterSecondWait);
    EXPECT_FALSE(engine.find("Obj")->activeSelf());
}

TEST_F(SchedulingFixture, DestroyingTheBehaviourRemovesItsSchedule) {
    rec->invoke("ping", 0.1f);
    // Destroys only the component; its object stays. The twenty frames run well past the time the
    // call was due.
    engine.destroy(*rec);
    frames(engine, 20);
    EXPECT_EQ(engine.scheduledCount(), 0u);
    EXPECT_EQ(j.joined().find("ping"), std::string::npos) << j.joined();
}

TEST_F(SchedulingFixture, SceneLoadDropsTheOldScenesWorkAndKeepsPersistentObjects) {
    GameObject& keeper = engine.createPersistentObject("Ads");
    Recorder& kept = keeper.addComponent<Recorder>(j, "Ads");
    kept.invoke("ping", 0.2f);
    rec->invoke("ping", 0.2f);
    waiter->startCoroutine(waiter->waitThenMark(0.2));
    // The raw pointer rec dangles once the scene is replaced, so a handle is used to ask whether
    // the old recorder is gone.
    Handle<Recorder> old(rec);

    ASSERT_TRUE(engine.loadScene("Other"));
    EXPECT_EQ(engine.activeScene()->name(), "Main"); // replaced at the end of the frame
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.activeScene()->name(), "Other");
    EXPECT_FALSE(old);
    // The one call left is the persistent recorder's; the old scene's ping and routine went with
    // the scene.
    EXPECT_EQ(engine.scheduledCount(), 1u);
    EXPECT_EQ(engine.routineCount(), 0u);
    frames(engine, 20);
    EXPECT_EQ(kept.pings, 1);
    // Comparing addresses shows that it is the same object, not one rebuilt under the same name.
    EXPECT_EQ(engine.find("Ads"), &keeper);
}

TEST_F(SchedulingFixture, UnknownSceneIsALoggedErrorAndTheSceneStays) {
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.activeScene()->name(), "Main");
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(SchedulingFixture, OverloadedOperationsHaveOneEntryPerArgumentCount) {
    const OperationTable& t = Waiter::table();
    const Operation* none = t.find("setCar", 0);
    const Operation* one = t.find("setCar", 1);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->kinds[0], ArgKind::Int);
    EXPECT_EQ(t.forms("setCar").size(), 2u);
    EXPECT_EQ(t.find("setCar", 2), nullptr);

    const Arg args[] = {Arg{7}};
    // The call goes through the table entry with a list of arguments, so it needs no knowledge of
    // the type beyond the behaviour passed in.
    one->call(*waiter, std::span<const Arg>(args));
    EXPECT_EQ(waiter->carId, 7);
    waiter->invoke("setCar", 0.0f); // scheduling takes the zero-argument form
    engine.runFrame(kFrame);
    // The 7 has become 0, so the form without arguments ran, and a delay of zero fires within the
    // next frame.
    EXPECT_EQ(waiter->carId, 0);

    waiter->invoke("noSuchOperation", 0.1f);
    EXPECT_TRUE(log.contains("noSuchOperation"));
    // An unknown name is logged at the time of the call and leaves nothing queued.
    EXPECT_EQ(engine.scheduledCount(), 0u);
}

TEST(RandomSource, SeededDrawsRepeatAndKeepTheirBounds) {
    RandomSource a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(3, 7);
        EXPECT_EQ(x, b.range(3, 7));
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 7); // the upper bound of an int range is exclusive
        seen.insert(x);
        const float f = a.range(-1.5f, 2.5f);
        EXPECT_EQ(f, b.range(-1.5f, 2.5f));
        ASSERT_GE(f, -1.5f);
        // Unlike the int form, a float draw may equal its upper bound.
        ASSERT_LE(f, 2.5f);
    }
    // The possible values are 3, 4, 5 and 6; 2000 draws must reach each of them.
    EXPECT_EQ(seen.size(), 4u);
    // An empty range returns its bound instead of failing.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(2.0f, 2.0f), 2.0f);
    RandomSource c(43);
    int same = 0;
    for (int i = 0; i < 50; ++i)
        same += c.range(0, 1000) == b.range(0, 1000);
    // Unrelated draws from 1000 values would agree about 0.05 times in 50 tries, so five matches
    // would mean the seed hardly matters.
    EXPECT_LT(same, 5);
}

} // namespace
