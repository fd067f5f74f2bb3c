// The navigation arrow, its scrolling texture, the checkpoint chevrons and the one-shot
// checkpoint trigger.

#include "core/core.h"
#include "physics/physics.h"
#include "play/arrow_manager.h"
#include "play/arrow_tilling.h"
#include "play/checkpoint_animate.h"
#include "play/checkpoint_checker.h"
#include "prefs/prefs.h"
#include "render/mesh_renderer.h"
#include "state/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kb;

namespace {

// Plays the arrow, its texture, the chevrons and the checkpoint trigger in tiny scenes built in
// code, without shipped data. In ArrowScene, load() stores the play mode, builds an arrow with a
// child model and a loose target, and runs one frame of zero length so that start() is done;
// frames() then lets time pass. The chevron test calls animate() by hand, so it needs no frames.
// OneShot adds a physics world, since its trigger is reached by a body that is moved into a gate
// and out again.
struct ArrowScene : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    ArrowManager* arrow = nullptr;
    GameObject* model = nullptr;
    GameObject* target = nullptr;

    // The engine gets a raw pointer and the fixture stays the owner; store is declared before
    // engine, so it is destroyed after it.
    ArrowScene() { engine.setService<PrefStore>(store.get()); }
    ~ArrowScene() override { engine.shutdown(); }

    // May be called several times in a test: each call registers "T" again and points arrow, model
    // and target at the new objects. The lambda copies more, because the parameter is gone once
    // load() returns.
    void load(float mode, const std::function<void(Scene&)>& more = {}) {
        store->setFloat(keys::Mode, mode);
        engine.registerScene("T", [&, more](Scene& s) {
            GameObject& a = s.createObject("Arrow");
            arrow = &a.addComponent<ArrowManager>();
            model = &s.createObject("Model", &a);
            target = &s.createObject("Target");
            if (more) more(s);
        });
        ASSERT_TRUE(engine.loadSceneNow("T"));
        engine.runFrame(0); // start()
    }
    // Steps at 60 frames a second unless told otherwise, so a speed of s per second becomes s / 60
    // a frame.
    void frames(int n, float dt = 1.0f / 60) {
        for (int k = 0; k < n; ++k)
            engine.runFrame(dt);
    }
};

TEST_F(ArrowScene, StartMakesTheAimPointAndTheModelShowsOnlyInDrivingModes) {
    const struct {
        float mode;
        bool shown;
    } rows[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        // The mode is read from the preferences, so every row needs a fresh scene; the fixture's
        // pointers belong to the new one afterwards.
        load(r.mode);
        EXPECT_EQ(ArrowManager::instance.get(), arrow);
        EXPECT_EQ(arrow->waypointArrow, &arrow->transform());
        ASSERT_NE(arrow->arrowTarget, nullptr);
        EXPECT_EQ(arrow->arrowTarget->gameObject().name, "Arrow Target");
        EXPECT_EQ(arrow->currentTarget, nullptr);
        EXPECT_EQ(model->activeSelf(), r.shown);
        // Both calls must work in every mode: the mode decides only the state the model starts in.
        arrow->showArrow();
        EXPECT_TRUE(model->activeSelf());
        arrow->hideArrow();
        EXPECT_FALSE(model->activeSelf());
    }
}

TEST_F(ArrowScene, AimFollowsTheTargetSmoothlyAndTheArrowOnlyTurnsAboutTheVertical) {
    load(1);
    arrow->arrowTargetSmooth = 6; // factor 6 x 1/60 = 0.1 a frame
    target->transform.setPosition({0, 30, 100});
    target->transform.setRotation(Quat::yaw(40));
    arrow->setCurrentTarget(&target->transform);
    EXPECT_EQ(arrow->aimPosition(), Vec3{}); // storing the target moves nothing yet
    frames(1);
    // A tenth of the way from the origin to (0, 30, 100) is (0, 3, 10).
    EXPECT_NEAR(arrow->aimPosition().z, 10, 1e-3f);
    EXPECT_NEAR(arrow->aimPosition().y, 3, 1e-3f);
    // The rotation is copied whole, not smoothed: at a factor of 0.1 it would have reached only 4
    // of the 40 degrees.
    EXPECT_NEAR(arrow->arrowTarget->rotation().yawDegrees(), 40, 1e-3f);
    // Target high above: the arrow faces it in yaw but never tilts.
    const Vec3 euler = arrow->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
    // The aim point still lies straight ahead on +z, so the yaw stays 0 even though the aim point
    // itself is turned by 40.
    EXPECT_NEAR(arrow->transform().rotation().yawDegrees(), 0, 1e-3f);

    // A factor above 1 is clamped: one frame lands on the target.
    arrow->arrowTargetSmooth = 1000;
    target->transform.setPosition({50, 0, 0});
    frames(1);
    // 1000 x 1/60 is about 16.7; unclamped, the aim point would shoot far past the target.
    EXPECT_LT(distance(arrow->aimPosition(), {50, 0, 0}), 1e-3f);
    // Yaw is measured from +z towards +x, so a target on the +x axis reads as 90 degrees.
    EXPECT_NEAR(arrow->transform().rotation().yawDegrees(), 90, 1e-2f);
    EXPECT_EQ(arrow->currentTargetPosition(), (Vec3{50, 0, 0}));
}

TEST_F(ArrowScene, DestroyedTargetStopsTheArrowWithoutHarm) {
    load(1);
    arrow->setCurrentTarget(&target->transform);
    frames(2);
    // The arrow has already followed the target for two frames, and nothing here tells it that the
    // target goes away.
    engine.destroy(*target);
    frames(3);
    EXPECT_FALSE(arrow->hasTarget());
    EXPECT_EQ(arrow->currentTarget, nullptr);
    // With no target left, the arrow's own position is the answer, so callers still get a usable
    // point.
    EXPECT_EQ(arrow->currentTargetPosition(), arrow->transform().position());
}

TEST_F(ArrowScene, TextureScrollsFiveWidthsASecondOnTheChosenMaterial) {
    ArrowTilling* tilling = nullptr;
    MeshRenderer* renderer = nullptr;
    load(1, [&](Scene& s) {
        GameObject& o = s.createObject("ArrowMesh");
        renderer = &o.addComponent<MeshRenderer>();
        renderer->materials = {Material("Body"), Material("Stripes")};
        tilling = &o.addComponent<ArrowTilling>();
        tilling->MaterialId = 1;
    });
    EXPECT_FLOAT_EQ(tilling->scrollSpeed, 5);
    // Nothing assigned rend: the component found the renderer on its own object.
    EXPECT_EQ(tilling->rend, renderer);
    frames(30, 0.02f); // 0.6 s
    // 5 widths x 0.6 s = 3. The offset is left to grow beyond 1 and is not wrapped.
    EXPECT_NEAR(renderer->materials[1].textureOffset.x, 3, 1e-3f);
    EXPECT_FLOAT_EQ(renderer->materials[1].textureOffset.y, 0);
    EXPECT_EQ(renderer->materials[0].textureOffset, Vec2{});

    tilling->MaterialId = 5; // bad scene data: one warning, no crash
    // Counted first, so that earlier warnings do not matter; three frames with the bad index may
    // add one warning, not three.
    const int before = log.count(LogLevel::Warning);
    frames(3);
    EXPECT_TRUE(log.contains("no material 5"));
    EXPECT_EQ(log.count(LogLevel::Warning), before + 1);
}

TEST(CheckpointChevrons, LightOneByOneThenAllGoDarkForOneStep) {
    Engine engine;
    engine.registerScene("T", [](Scene&) {});
    engine.loadSceneNow("T");
    GameObject& root = engine.activeScene()->createObject("Checkpoint");
    auto& look = root.addComponent<checkpointAnimate>();
    for (int k = 0; k < 3; ++k) {
        GameObject& c = engine.activeScene()->createObject("Chevron", &root);
        // The chevrons start dark, because the first expected step, "100", lights just the first
        // one.
        c.setActive(false);
        look.arrows.push_back(&c);
    }
    // Writes the chevrons in list order as digits, so "110" means that the first two are lit.
    auto lit = [&] {
        std::string s;
        for (auto* a : look.arrows)
            s += a->activeSelf() ? '1' : '0';
        return s;
    };
    const char* cycle[] = {"100", "110", "111", "000"};
    // The second round shows that the dark step also resets the cycle: three chevrons take four
    // calls, and the fifth call gives "100" again.
    for (int round = 0; round < 2; ++round)
        for (const char* expected : cycle) {
            look.animate();
            EXPECT_EQ(lit(), expected);
        }
    EXPECT_EQ(look.i, 0);
}

// The same world is registered as a system and as a service. It is declared before the engine, and
// the destructor shuts the engine down while both still exist.
struct OneShot : ::testing::Test {
    LogCapture log;
    PhysicsWorld world;
    Engine engine;
    OneShot() {
        engine.addSystem(world);
        engine.setService<PhysicsWorld>(&world);
    }
    ~OneShot() override { engine.shutdown(); }
};

TEST_F(OneShot, CheckpointCheckerHidesItsObjectOnceForTheCarOnly) {
    CheckpointChecker* checker = nullptr;
    GameObject* hidden = nullptr;
    RigidBody* mover = nullptr;
    engine.registerScene("T", [&](Scene& s) {
        GameObject& gate = s.createObject("Gate");
        auto& box = gate.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({2, 1, 2});
        checker = &gate.addComponent<CheckpointChecker>();
        hidden = &s.createObject("Sign");
        checker->obj = hidden;
        GameObject& body = s.createObject("Visitor");
        // Starts 20 m away, well outside the 2 x 1 x 2 gate at the origin, so loading the scene
        // triggers nothing.
        body.transform.setPosition({20, 0, 0});
        body.addComponent<BoxCollider>();
        mover = &body.addComponent<RigidBody>();
    });
    ASSERT_TRUE(engine.loadSceneNow("T"));
    // One full visit: three steps inside the gate, then three outside. Leaving matters, because
    // the next pass must count as a new entry.
    auto pass = [&] {
        mover->transform().setPosition({0, 0, 0});
        for (int k = 0; k < 3; ++k)
            engine.runFrame(0.02f);
        mover->transform().setPosition({20, 0, 0});
        for (int k = 0; k < 3; ++k)
            engine.runFrame(0.02f);
    };
    pass(); // untagged: ignored
    EXPECT_FALSE(checker->isEnter);
    EXPECT_TRUE(hidden->activeSelf());

    mover->gameObject().tag = "Car";
    pass();
    EXPECT_TRUE(checker->isEnter);
    EXPECT_FALSE(hidden->activeSelf());
    // Firing also switches the gate's own collider off.
    EXPECT_FALSE(checker->gameObject().getComponent<BoxCollider>()->enabled());

    hidden->setActive(true); // shown again by something else: the checker stays spent
    // With the box left off, the last pass would show only that a disabled collider reports
    // nothing; switched on, it tests the checker itself.
    checker->gameObject().getComponent<BoxCollider>()->setEnabled(true);
    pass();
    EXPECT_TRUE(hidden->activeSelf());
}

} // namespace
