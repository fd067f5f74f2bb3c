// The pedestrian crossing behind a stop sign: the pedestrians wait until the car has
// stopped, then walk (their constant motion switched on) while the traffic halt is up,
// and the halt lifts only when every one of them has reached the far side. And the
// constant motion itself: rates per second of scaled game time, in its space.

#include "checkers_fixture.h"

#include "path/constant_motion.h"
#include "render/animator.h"
#include "rules/people_halt.h"
#include "rules/stop_sign.h"
#include "rules/zebra_crossing_people.h"

#include <array>

using namespace kb;
using namespace kb::test;

namespace {

// The stop sign at z 0; the crossing's pedestrians walk along +x at z 30, out of the
// car's way, to the far-side volume at x 6.
struct CrossingScene : CheckerScene {
    ZebraCrossingPeople* crossing = nullptr;
    PeopleHalt* farSide = nullptr;
    GameObject* trafficHalt = nullptr;
    // Null until build() runs inside load(), so the helpers below may be called only after load()
    // has returned.
    std::array<GameObject*, 2> walkers{};

    // Wires the crossing by hand: the parent of the walkers, the halt object and the far side,
    // which points back at the crossing. The halt, the motions and the animators start switched
    // off, so a test that finds them on knows the stop did it.
    void build(Scene& s) {
        GameObject& root = s.createObject("Crossing");
        crossing = &root.addComponent<ZebraCrossingPeople>();
        GameObject& people = s.createObject("People", &root);
        const float startX[] = {-4, -8};
        for (int i = 0; i < 2; ++i) {
            GameObject& w = s.createObject("Walker" + std::to_string(i), &people);
            w.tag = "Car";
            w.transform.setPosition({startX[i], 0, 30});
            // Kinematic, so the position follows the constant motion rather than forces or
            // gravity.
            w.addComponent<RigidBody>().isKinematic = true;
            w.addComponent<BoxCollider>().setSize({0.5f, 1, 0.5f});
            w.addComponent<Animator>().setEnabled(false);
            auto& walk = w.addComponent<ConstantMotion>();
            walk.velocity = {2, 0, 0};
            walk.space = ConstantMotion::Space::World;
            walk.setEnabled(false);
            walkers[i] = &w;
        }
        crossing->people = &people;
        trafficHalt = &s.createObject("TrafficHalt", &root);
        trafficHalt->setActive(false);
        crossing->trafficHalt = trafficHalt;
        GameObject& far = s.createObject("FarSide", &root);
        far.transform.setPosition({6, 0, 30});
        // 2 m wide around x 6, so the near face is at x 5. A walker 0.5 m wide touches it once its
        // centre reaches x 4.75.
        auto& box = far.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({2, 1, 4});
        farSide = &far.addComponent<PeopleHalt>();
        farSide->zebraCrossing = crossing;
        crossing->peopleHalt = &far;

        // Covers z -3 to 3.
        volume(s, "Stop", 0, 6).addComponent<StopSign>().zebraCrossing = crossing;
    }
    bool walking(int i) const { return walkers[i]->getComponent<ConstantMotion>()->enabled(); }
    // Runs a frame before each check, so success returns at least 1 and a timeout returns -1;
    // callers test for a result above 0. The default limit is 20 seconds of frames.
    int runUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int k = 1; k <= limit; ++k) {
            frame();
            if (done()) return k;
        }
        return -1;
    }
};

TEST_F(CrossingScene, PedestriansWalkAfterTheStopAndTheHaltLiftsWhenAllHaveArrived) {
    load([&](Scene& s) { build(s); });
    // build() sets no count, so the 2 has to come from the crossing itself.
    EXPECT_EQ(crossing->peopleCount, 2);
    // Half a second with the car still far off at z -100; a walker already in motion would have
    // covered 1 m.
    frames(30);
    EXPECT_FALSE(trafficHalt->activeSelf());
    EXPECT_FALSE(walking(0));
    EXPECT_FLOAT_EQ(walkers[0]->transform.position().x, -4); // waiting

    placeCar(-8, 12);
    // The car is 4.2 m long, so with its centre at -2 its front is at 0.1, inside the sign's
    // volume.
    driveTo(-2);
    // The car is held at 9 km/h, not brought to a standstill, and this already counts as the stop.
    slowTo(9);
    EXPECT_EQ(strip->text, "You Followed Stop Sign");
    EXPECT_EQ(rules->noOfRulesFollowed, 1);
    EXPECT_TRUE(trafficHalt->activeSelf());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(walking(i));
        EXPECT_TRUE(walkers[i]->getComponent<Animator>()->enabled());
    }

    // Walker 0 has 8.75 m to go at 2 m/s, about 4.4 seconds. Walker 1 starts 4 m further back and
    // arrives some 2 seconds later, which leaves time to see the halt still up with one arrival
    // counted.
    ASSERT_GT(runUntil([&] { return !walkers[0]->activeSelf(); }), 0);
    EXPECT_EQ(farSide->count, 1);
    EXPECT_TRUE(trafficHalt->activeSelf()); // one still on the way
    EXPECT_TRUE(walkers[1]->activeSelf());

    ASSERT_GT(runUntil([&] { return !walkers[1]->activeSelf(); }), 0);
    EXPECT_EQ(farSide->count, 2);
    EXPECT_FALSE(trafficHalt->activeSelf());
}

TEST_F(CrossingScene, ALeaveWithoutStoppingKeepsThePedestriansWaiting) {
    load([&](Scene& s) { build(s); });
    placeCar(-8, 30);
    // At z 8 the rear of the car is at 5.9, clear of the volume's end at 3, so the sign has seen
    // the car leave.
    driveTo(8);
    frames(30);
    EXPECT_EQ(strip->text, "Not Followed Stop Sign");
    EXPECT_FALSE(trafficHalt->activeSelf());
    EXPECT_FALSE(walking(0));
    EXPECT_FALSE(walking(1));
}

// The position is the distance moved from the start, but the yaw is the final heading, counted
// from the 90 degrees each mover begins with.
struct MotionCase {
    const char* name;
    ConstantMotion::Space space;
    Vec3 velocity;
    Vec3 angularVelocity;
    float timeScale;
    Vec3 position; // after one second of frames
    float yaw;     // degrees
};

struct ConstantMotionScene : CheckerScene {};

TEST_F(ConstantMotionScene, MovesAndTurnsAtItsRatesInScaledGameTime) {
    using Space = ConstantMotion::Space;
    // At yaw 90 the object's own forward is world +x, hence {2, 0, 0} in the first row. At half
    // scale one second of frames is half a second of game time: 2 m/s gives 1 m, and 30 degrees a
    // second gives 15, so 105. A row that turns in Self space while time runs would follow a
    // curve, and velocity times time would no longer give its position.
    const MotionCase cases[] = {
        {"own forward of a turned object", Space::Self, {0, 0, 2}, {}, 1, {2, 0, 0}, 90},
        {"world forward of a turned object", Space::World, {0, 0, 2}, {}, 1, {0, 0, 2}, 90},
        {"turning 45 a second", Space::World, {}, {0, 45, 0}, 1, {0, 0, 0}, 135},
        {"half time scale", Space::World, {0, 0, 2}, {0, 30, 0}, 0.5f, {0, 0, 1}, 105},
        {"paused", Space::Self, {0, 0, 2}, {0, 45, 0}, 0, {0, 0, 0}, 90},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* mover = nullptr;
        load([&](Scene& s) {
            mover = &s.createObject("Mover");
            mover->transform.setRotation(Quat::yaw(90));
            auto& m = mover->addComponent<ConstantMotion>();
            m.space = c.space;
            m.velocity = c.velocity;
            m.angularVelocity = c.angularVelocity;
        });
        // Measured after load(), which has already run one frame at scale 1; that frame alone can
        // move the mover 0.033 m, far beyond the tolerance below.
        const Vec3 from = mover->transform.position();
        const float yawFrom = mover->transform.rotation().yawDegrees();
        Time::setTimeScale(c.timeScale);
        frames(60);
        // Put back before the next row, whose load() runs a frame of its own.
        Time::setTimeScale(1);
        const Vec3 moved = mover->transform.position() - from;
        EXPECT_NEAR(moved.x, c.position.x, 1e-3f);
        EXPECT_NEAR(moved.z, c.position.z, 1e-3f);
        const float turned = mover->transform.rotation().yawDegrees() - yawFrom;
        EXPECT_NEAR(turned, c.yaw - 90, 1e-2f);
    }
}

} // namespace
