// Motion: linear drag, the heading mapping to Box2D, forces and mass, teleports and
// kinematic moves, and poses written back to the transforms.

#include "probe.h"

#include <cmath>

using namespace kb;
using namespace kb::test;

namespace {

// Checks how bodies move in the physics world and how the result reaches the object transforms.
// Each test loads a small scene through the fixture, runs steps of 0.02 s, then compares poses,
// velocities or journal lines with values worked out by hand. The first step after a load builds
// the bodies, so tests that change a running body take that step before they touch it.
struct Motion : PhysicsFixture {};

TEST_F(Motion, LinearDragDividesVelocityByOnePlusStepTimesDragEveryStep) {
    struct Row {
        float drag;
        int steps;
        float expected; // m/s, from 10 m/s
    };
    const Row rows[] = {
        {30, 10, 0.0909f}, // 10 / 1.6^10
        {0, 10, 10.0f},
        {6, 25, 10.0f / std::pow(1.12f, 25.0f)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drag);
        load([&](Scene& s) {
            makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false)).setVelocity({10, 0, 0});
        });
        step(); // built and moving; the drag set now, as game code does, applies next step
        auto& rb = get<RigidBody>("Car");
        rb.drag = r.drag;
        step(r.steps);
        // The tolerance is relative, 0.1 %, because the expected speeds differ by a factor of
        // about 100.
        EXPECT_NEAR(rb.velocity().x, r.expected, r.expected * 1e-3f);
        EXPECT_NEAR(speedKmh(rb), kmhFromMetresPerSecond(r.expected),
                    kmhFromMetresPerSecond(r.expected) * 1e-3f);
    }
}

TEST_F(Motion, AHeadingOfYawFacesWhereTheTransformsForwardPoints) {
    // An arrow 2 m long from the origin along the object's forward axis, and a probe
    // 1.6 m out at each point of the compass: only the one it points at overlaps.
    struct Row {
        float yaw;
        const char* touched;
    };
    // Positive yaw turns from +z towards +x, so 90 is east; a mirrored mapping would swap E and W.
    const Row rows[] = {{0, "N"}, {90, "E"}, {-90, "W"}, {180, "S"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.yaw);
        // The journal outlives the scene, so enters from the previous row would break the counts
        // of exactly 1.
        j.clear();
        load([&](Scene& s) {
            GameObject& arrow = makeBox(s, j, "Arrow", {0, 0, 0}, {0.2f, 1, 2}, true);
            // Moving the box 1 m forward makes it span 0 to 2 m from the pivot, so turning the
            // object sweeps it round like a clock hand.
            arrow.getComponent<BoxCollider>()->setCenter({0, 0, 1});
            arrow.transform.setLocalRotation(Quat::yaw(r.yaw));
            const struct {
                const char* name;
                Vec3 at;
            } probes[] = {{"N", {0, 0, 1.6f}},
                          {"E", {1.6f, 0, 0}},
                          {"S", {0, 0, -1.6f}},
                          {"W", {-1.6f, 0, 0}}};
            for (auto& p : probes)
                makeBody(makeBox(s, j, p.name, p.at, {0.4f, 1, 0.4f}, false));
        });
        step();
        // Counts the probes' side only; the arrow's own lines end in the probe's name.
        EXPECT_EQ(j.count(":enter:Arrow"), 1);
        EXPECT_EQ(j.count(std::string(r.touched) + ":enter:Arrow"), 1);
    }
}

TEST_F(Motion, TurningWritesTheYawBackAndKeepsPitchAndHeight) {
    load([&](Scene& s) {
        GameObject& spinner = makeBox(s, j, "Spinner", {0, 3, 0}, {1, 1, 1}, false);
        spinner.transform.setLocalRotation(Quat::euler(10, 0, 0));
        // A quarter turn per second; makeBody zeroes the angular drag, so the rate holds.
        makeBody(spinner).setAngularVelocity({0, kPi / 2, 0}); // toward +x
    });
    step(50); // one second
    const Transform& t = find("Spinner").transform;
    const Vec3 euler = t.eulerAngles();
    EXPECT_NEAR(euler.y, 90, 0.05f);
    EXPECT_NEAR(euler.x, 10, 0.05f);
    // The simulation is flat, so height must come through from the transform untouched.
    EXPECT_FLOAT_EQ(t.position().y, 3);
    EXPECT_NEAR(get<RigidBody>("Spinner").angularVelocity().y, kPi / 2, 1e-4f);
}

TEST_F(Motion, AForceAlongForwardAcceleratesByItsMassThatWay) {
    load([&](Scene& s) {
        GameObject& car = makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 2}, false);
        // Forward is now +x, so the push must show in x and leave z at zero.
        car.transform.setLocalRotation(Quat::yaw(90));
        makeBody(car).mass = 2;
    });
    step();
    auto& rb = get<RigidBody>("Car");
    rb.addForce(find("Car").transform.forward() * 10); // 10 N on 2 kg for 0.02 s
    step();
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 0, 1e-5f);
}

TEST_F(Motion, WritingADynamicBodysTransformTeleportsItAndItKeepsItsVelocity) {
    load([&](Scene& s) {
        makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false)).setVelocity({5, 0, 0});
    });
    step(5);
    Transform& t = find("Car").transform;
    EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
    t.setPosition({10, 2, 10});
    step();
    // The step starts from the written pose and adds 5 m/s * 0.02 s = 0.1 m.
    EXPECT_NEAR(t.position().x, 10.1f, 1e-4f);
    EXPECT_NEAR(t.position().z, 10, 1e-4f);
    EXPECT_FLOAT_EQ(t.position().y, 2);
    EXPECT_NEAR(get<RigidBody>("Car").velocity().x, 5, 1e-4f);
}

TEST_F(Motion, AKinematicMoveArrivesInOneStepAndPushesWhatIsInTheWay) {
    load([&](Scene& s) {
        makeBody(makeBox(s, j, "Pusher", {0, 0, 0}, {1, 1, 1}, false), true);
        // The faces start 0.2 m apart: the pusher's at x = 0.5, the crate's at 0.7.
        makeBody(makeBox(s, j, "Crate", {1.2f, 0, 0}, {1, 1, 1}, false));
    });
    step();
    auto& pusher = get<RigidBody>("Pusher");
    Transform& t = find("Pusher").transform;
    for (int i = 1; i <= 10; ++i) {
        // Targets are absolute poses, not offsets, and must be given again before each step.
        pusher.movePosition({0.1f * float(i), 0, 0});
        pusher.moveRotation(Quat::yaw(2.0f * float(i)));
        step();
        ASSERT_NEAR(t.position().x, 0.1f * float(i), 1e-4f) << i;
        ASSERT_NEAR(t.rotation().yawDegrees(), 2.0f * float(i), 1e-3f) << i;
        EXPECT_EQ(pusher.velocity(), Vec3{}); // the drive lasts one step
    }
    // The pusher's centre ends at x = 1, its front past 1.5, so the crate must have left 1.2.
    EXPECT_GT(find("Crate").transform.position().x, 1.5f);
    EXPECT_GE(j.count("Crate:hit:Pusher"), 1);
}

} // namespace
