// A driving level's route: only the current checkpoint is armed, the next one is a
// disarmed preview, the parking zone follows the last one; the arrow follows the
// route; a second route advances alongside while its parent is active.

#include "core/core.h"
#include "physics/physics.h"
#include "play/arrow_manager.h"
#include "play/checkpoint_animate.h"
#include "play/driving_gameplay_mission.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "vehicle/car_template.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace kb;

namespace {

struct Route {
    GameObject* parent = nullptr;
    GameObject* zone = nullptr;
};

struct MissionRoute : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    PhysicsWorld world;
    Engine engine;
    DrivingGameplayMission* mission = nullptr;
    ArrowManager* arrow = nullptr;
    GameObject* arrowModel = nullptr;
    GameObject* car = nullptr;

    MissionRoute() {
        engine.addSystem(world);
        engine.setService<PhysicsWorld>(&world);
        engine.setService<PrefStore>(store.get());
    }
    ~MissionRoute() override { engine.shutdown(); }

    // Checkpoints 10 m apart along +z from z = 10 (4 x 2 m gates), tagged "checkpoint",
    // with their markers; the parking zone beyond the last.
    static Route buildRoute(Scene& s, const std::string& name, int count, float x = 0) {
        Route r;
        r.parent = &s.createObject(name);
        for (int k = 0; k < count; ++k) {
            GameObject& c = s.createObject(name + "-" + std::to_string(k), r.parent);
            c.tag = "checkpoint";
            c.transform.setPosition({x, 0, 10.0f * (k + 1)});
            auto& box = c.addComponent<BoxCollider>();
            box.setTrigger(true);
            box.setSize({4, 1, 2});
            auto& look = c.addComponent<checkpointAnimate>();
            look.green = &s.createObject("Green", &c);
            look.yellow = &s.createObject("Yellow", &c);
        }
        r.zone = &s.createObject(name + "-Zone");
        r.zone->transform.setPosition({x, 0, 10.0f * (count + 1)});
        return r;
    }

    // The arrow first, then the mission (its set-up targets the arrow), then the car.
    void load(float mode, bool withArrow, const std::function<void(Scene&)>& level) {
        store->setFloat(keys::Mode, mode);
        engine.registerScene("Level", [&, withArrow, level](Scene& s) {
            if (withArrow) {
                GameObject& a = s.createObject("Arrow");
                arrow = &a.addComponent<ArrowManager>();
                arrow->arrowTargetSmooth = 5;
                arrowModel = &s.createObject("Model", &a);
            }
            level(s);
            car = &buildCar(s, nullptr, CarSpec{});
            car->transform.setPosition({0, 0, -30});
            car->getComponent<VehicleController>()->isPlayer = true;
            car->getComponent<VehicleController>()->externalInput = true;
            car->addComponent<TriggeringManager>();
        });
        ASSERT_TRUE(engine.loadSceneNow("Level"));
    }
    DrivingGameplayMission& addMission(Scene& s, const Route& first, const Route* second) {
        GameObject& m = s.createObject("Mission");
        m.setActive(false);
        mission = &m.addComponent<DrivingGameplayMission>();
        mission->checkpointsParent = first.parent;
        mission->parkingZone = first.zone;
        if (second) {
            mission->checkpointsParent2 = second->parent;
            mission->parkingZone2 = second->zone;
        }
        return *mission;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k)
            engine.runFrame(1.0f / 60);
    }
    // Teleports the car onto a point and lets the physics report it.
    void driveTo(Vec3 at) {
        car->transform.setPosition(at);
        frames(4);
        car->transform.setPosition({-50, 0, -50}); // out again, clear of every gate
        frames(4);
    }
};

// The visibility rule after every step: done ones hidden, the current one green and
// armed, the next one a yellow disarmed preview, the rest hidden.
void expectRouteAt(const GameObject& parent, int current) {
    const int n = parent.childCount();
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE("checkpoint " + std::to_string(k) + " with current " +
                     std::to_string(current));
        GameObject& c = *parent.child(k);
        auto& look = *c.getComponent<checkpointAnimate>();
        auto& box = *c.getComponent<BoxCollider>();
        if (k == current) {
            EXPECT_TRUE(c.activeSelf());
            EXPECT_TRUE(look.green->activeSelf());
            EXPECT_FALSE(look.yellow->activeSelf());
            EXPECT_TRUE(box.enabled());
        } else if (k == current + 1) {
            EXPECT_TRUE(c.activeSelf());
            EXPECT_TRUE(look.yellow->activeSelf());
            EXPECT_FALSE(look.green->activeSelf());
            EXPECT_FALSE(box.enabled());
        } else {
            EXPECT_FALSE(c.activeSelf());
        }
    }
}

class RouteLength : public MissionRoute, public ::testing::WithParamInterface<int> {};

TEST_P(RouteLength, OnlyTheCurrentCheckpointIsArmedAndTheZoneFollowsTheLast) {
    const int n = GetParam();
    Route r;
    load(1, true, [&](Scene& s) {
        r = buildRoute(s, "Route", n);
        addMission(s, r, nullptr);
    });
    mission->gameObject().setActive(true);
    expectRouteAt(*r.parent, 0);
    EXPECT_FALSE(r.zone->activeSelf());
    EXPECT_EQ(arrow->currentTarget, &r.parent->child(0)->transform);

    for (int k = 1; k <= n; ++k) {
        mission->incrementCheckpoint();
        EXPECT_EQ(mission->currentCheckpoint, k);
        if (k < n) {
            expectRouteAt(*r.parent, k);
            EXPECT_FALSE(r.zone->activeSelf());
            EXPECT_EQ(arrow->currentTarget, &r.parent->child(k)->transform);
        }
    }
    expectRouteAt(*r.parent, n); // nothing left armed
    EXPECT_TRUE(r.zone->activeSelf());
    EXPECT_EQ(arrow->currentTarget, &r.zone->transform);

    // A finished route stays finished.
    mission->incrementCheckpoint();
    EXPECT_EQ(mission->currentCheckpoint, n);
    EXPECT_TRUE(r.zone->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, RouteLength, ::testing::Values(1, 2, 4));

TEST_F(MissionRoute, DrivingThroughTheArmedCheckpointsInOrderMovesTheArrow) {
    Route r;
    load(0, true, [&](Scene& s) {
        r = buildRoute(s, "Route", 3);
        addMission(s, r, nullptr);
    });
    mission->gameObject().setActive(true);
    frames(2);
    EXPECT_FALSE(arrowModel->activeSelf()); // lesson mode drives without the arrow model

    // The preview is disarmed: driving through it first changes nothing.
    driveTo({0, 0, 20});
    EXPECT_EQ(mission->currentCheckpoint, 0);

    for (int k = 0; k < 3; ++k) {
        driveTo({0, 0, 10.0f * (k + 1)});
        EXPECT_EQ(mission->currentCheckpoint, k + 1);
    }
    EXPECT_TRUE(r.zone->activeSelf());
    EXPECT_EQ(arrow->currentTarget, &r.zone->transform);
    EXPECT_EQ(arrow->currentTargetPosition(), r.zone->transform.position());

    // The hidden arrow's aim kept following: shown now, it points at the zone at once.
    frames(300);
    EXPECT_LT(distance(arrow->aimPosition(), r.zone->transform.position()), 0.01f);
    arrow->showArrow();
    EXPECT_TRUE(arrowModel->activeSelf());
    const Vec3 to = r.zone->transform.position() - arrow->transform().position();
    const float yaw = std::atan2(to.x, to.z) * kRadToDeg;
    EXPECT_NEAR(arrow->transform().rotation().yawDegrees(), yaw, 0.5f);
}

TEST_F(MissionRoute, OneCheckpointAdvancesEveryRouteWhoseParentIsActive) {
    Route a, b;
    load(1, true, [&](Scene& s) {
        a = buildRoute(s, "A", 3, 0);
        b = buildRoute(s, "B", 3, 50);
        addMission(s, a, &b);
    });
    mission->gameObject().setActive(true);
    expectRouteAt(*a.parent, 0);
    expectRouteAt(*b.parent, 0);
    EXPECT_FALSE(b.zone->activeSelf());
    EXPECT_EQ(arrow->currentTarget, &b.parent->child(0)->transform); // set up last

    driveTo({0, 0, 10});
    EXPECT_EQ(mission->currentCheckpoint, 1);
    EXPECT_EQ(mission->currentCheckpoint2, 1);
    expectRouteAt(*b.parent, 1);

    // A route whose parent is inactive waits, while the other goes on.
    b.parent->setActive(false);
    driveTo({0, 0, 20});
    EXPECT_EQ(mission->currentCheckpoint, 2);
    EXPECT_EQ(mission->currentCheckpoint2, 1);
    b.parent->setActive(true);
    expectRouteAt(*b.parent, 1);
}

TEST_F(MissionRoute, WithoutArrowOrSecondRouteTheRouteStillWorks) {
    Route r;
    load(1, false, [&](Scene& s) {
        r = buildRoute(s, "Route", 2);
        addMission(s, r, nullptr);
    });
    mission->gameObject().setActive(true);
    mission->incrementCheckpoint2(); // no second route: nothing happens
    EXPECT_EQ(mission->currentCheckpoint2, 0);
    driveTo({0, 0, 10});
    driveTo({0, 0, 20});
    EXPECT_EQ(mission->currentCheckpoint, 2);
    EXPECT_TRUE(r.zone->activeSelf());
    EXPECT_TRUE(log.contains("BtnClickSound skipped"));
}

TEST_F(MissionRoute, EmptyRouteIsReportedAndLeftAlone) {
    Route r;
    load(1, true, [&](Scene& s) {
        r = buildRoute(s, "Route", 0);
        addMission(s, r, nullptr);
    });
    mission->gameObject().setActive(true);
    mission->incrementCheckpoint();
    EXPECT_EQ(mission->currentCheckpoint, 0);
    EXPECT_EQ(arrow->currentTarget, nullptr);
    EXPECT_TRUE(log.contains("has no checkpoints"));
}

} // namespace
