// Box2D's own step timers are switched off by the physics world (physics_world.cpp, the
// section "Box2D's clock"): the library must reach the world's definitions, not its own,
// or every island it solves reads the clock again.

#include "physics/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Box2DClock, TheLibrarysTimersReadNoClockAndItsStepProfileStaysZero) {
    kb::PhysicsWorld ours; // the program holds a world, and with it the timers it replaces
    b2Timer timer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (std::chrono::steady_clock::now() < until) {
    }
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

    // The library's own step, which times itself through the same timer.
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.linearVelocity.Set(1, 0);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    body->CreateFixture(&box, 1);
    for (int i = 0; i < 50; ++i)
        world.Step(0.02f, 8, 3);
    EXPECT_GT(body->GetPosition().x, 0.5f);
    EXPECT_EQ(world.GetProfile().step, 0.0f);
    EXPECT_EQ(world.GetProfile().solve, 0.0f);
}

} // namespace
