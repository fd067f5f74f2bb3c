// The state animator: states by name with restart on play, bool flags, and state
// lengths that tell when a state has run out.

#include "core/core.h"
#include "render/animator.h"

#include <gtest/gtest.h>

#include <span>

using namespace kb;

namespace {

struct AnimatorScene : ::testing::Test {
    LogCapture log;
    Engine engine;
    Animator* anim = nullptr;
    AnimatorScene() {
        engine.registerScene(
            "T", [&](Scene& s) { anim = &s.createObject("Count").addComponent<Animator>(); });
        engine.loadSceneNow("T");
    }
    void seconds(int frames) {
        for (int k = 0; k < frames; ++k)
            engine.runFrame(0.1f);
    }
};

TEST_F(AnimatorScene, PlaySwitchesAndRestartsStates) {
    EXPECT_EQ(anim->currentState(), "");
    EXPECT_FALSE(anim->stateFinished());
    anim->play("Idle");
    seconds(3);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(anim->stateTime(), 0.3f, 1e-5f);
    anim->play("Idle"); // the same state again starts over
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);
    EXPECT_EQ(anim->playCount(), 2);

    anim->play("");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(anim->playCount(), 2);
    EXPECT_TRUE(log.contains("empty state name"));
}

TEST_F(AnimatorScene, FlagsReadBackAndUnknownOnesAreFalse) {
    EXPECT_FALSE(anim->getBool("L4"));
    anim->setBool("L4", true);
    anim->setBool("L5", false);
    EXPECT_TRUE(anim->getBool("L4"));
    EXPECT_FALSE(anim->getBool("L5"));
    EXPECT_FALSE(anim->getBool("l4")); // names are case-sensitive
    anim->setBool("L4", false);
    EXPECT_FALSE(anim->getBool("L4"));
}

TEST_F(AnimatorScene, StateWithALengthFinishesAfterItAndOnlyThen) {
    anim->setStateLength("Pop", 0.5f);
    anim->play("Pop");
    seconds(4);
    EXPECT_FALSE(anim->stateFinished());
    seconds(1);
    EXPECT_TRUE(anim->stateFinished());

    anim->play("Loop"); // no length: never finishes
    seconds(20);
    EXPECT_FALSE(anim->stateFinished());
    anim->setStateLength("Loop", 1); // a length given while it plays counts at once
    EXPECT_TRUE(anim->stateFinished());

    anim->setStateLength("Pop", -1);
    EXPECT_TRUE(log.contains("negative length"));
    anim->play("Pop");
    seconds(5);
    EXPECT_TRUE(anim->stateFinished()); // the old length stands
}

TEST_F(AnimatorScene, PlayIsCallableByName) {
    const Operation* op = anim->operations().find("play", 1);
    ASSERT_NE(op, nullptr);
    const Arg args[] = {std::string("Parking Count Animation")};
    op->call(*anim, std::span<const Arg>(args));
    EXPECT_EQ(anim->currentState(), "Parking Count Animation");
}

} // namespace
