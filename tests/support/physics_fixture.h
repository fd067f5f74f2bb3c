#pragma once
// An engine with a physics world, arranged as the app arranges them: the world is the
// engine's system and its service, and outlives it. A test registers one scene builder,
// loads it and steps it; one frame of 0.02 s is one physics step. PhysicsRig is the plain
// object, for runs side by side in one test; PhysicsTest is the same as a test fixture.
// Fixtures of the layers above (vehicles, traffic) add their own systems to it.

#include "core/core.h"
#include "physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb::test {

struct PhysicsRig {
    static constexpr float kStepSeconds = 0.02f;

    LogCapture log;
    PhysicsWorld world; // outlives the engine, as the app must arrange
    Engine engine;

    PhysicsRig() {
        engine.addSystem(world);
        engine.setService<PhysicsWorld>(&world);
    }
    // The scene goes while the world is still there (the engine would do it too, later).
    ~PhysicsRig() { engine.shutdown(); }
    PhysicsRig(const PhysicsRig&) = delete;
    PhysicsRig& operator=(const PhysicsRig&) = delete;

    void load(SceneBuilder build) {
        engine.registerScene("T", std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("T"));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kStepSeconds);
    }
    void seconds(float s) { step(int(std::lround(s / kStepSeconds))); }

    GameObject& find(const char* path) {
        GameObject* o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& get(const char* path) {
        GameObject* o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        T* t = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
};

struct PhysicsTest : ::testing::Test, PhysicsRig {};

} // namespace kb::test
