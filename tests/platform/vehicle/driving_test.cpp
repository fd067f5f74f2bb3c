// The car's driving model: engine, throttle, brakes, reverse, rest, steering, grip and
// drag, on a car built by the car template on open ground.

#include "vehicle_fixture.h"

#include <cstdio>

using namespace kb;
using namespace kb::test;

namespace {

// Drives one car with scripted pedal and wheel input and checks its speed, direction, position and
// steering after a number of fixed 0.02 s steps. loadCar() comes first, because it sets the
// pointer that every other helper uses; calling it again within a test starts over with a new car.
// The input given to drive() stays in force over the following steps until the next drive(). Gas
// moves the car only after startEngine(), so most tests load, start, drive, step and then compare.
struct Driving : VehicleFixture {
    VehicleController* car = nullptr;

    void loadCar(CarSpec figures = {}) {
        load([&](Scene& s) { car = &addCar(s, false, figures); });
        car->externalInput = true;
    }
    void drive(float throttle, float brake, float steer = 0) {
        car->input = {throttle, brake, steer};
    }
    // Steps until the speed reaches kmh; returns the seconds taken, or -1 within limit.
    float timeTo(float kmh, float limitSeconds) {
        // It steps before it looks, so a success returns at least 0.02 and callers can test for a
        // result above 0. A limit of 20 s allows 1000 steps.
        for (int i = 1; i <= int(limitSeconds / 0.02f); ++i) {
            step();
            if (car->speedKmh() >= kmh) return i * 0.02f;
        }
        return -1;
    }
    float yaw() const { return car->transform().rotation().yawDegrees(); }
};

TEST_F(Driving, ACarStartsWithItsEngineOffAndGasAloneDoesNotMoveIt) {
    loadCar();
    EXPECT_FALSE(car->engineRunning());
    drive(1, 0);
    seconds(2);
    EXPECT_EQ(car->speedKmh(), 0.0f);
    EXPECT_EQ(car->transform().position(), Vec3{});

    car->startEngine();
    seconds(1);
    EXPECT_GT(car->speedKmh(), 5.0f);
    EXPECT_EQ(car->direction(), 1);

    car->killEngine(); // no drive any more: the car only slows
    const float before = car->speedKmh();
    seconds(1);
    EXPECT_LT(car->speedKmh(), before);
}

TEST_F(Driving, FullThrottleReachesFiftyInAFewSecondsAndTopsOutJustBelowTopSpeed) {
    loadCar();
    car->startEngine();
    drive(1, 0);
    const float to50 = timeTo(50, 20);
    ASSERT_GT(to50, 0) << "never reached 50 km/h";
    EXPECT_GT(to50, 2.5f); // a road car, not a rocket
    EXPECT_LT(to50, 6.0f);

    float last = car->speedKmh();
    for (int i = 0; i < 60 * 50; ++i) { // a minute more: never slower, never past the top
        step();
        // The small tolerance lets rounding wobble the speed once it levels off near the top,
        // while a real loss of speed still fails.
        ASSERT_GE(car->speedKmh(), last - 1e-3f);
        last = car->speedKmh();
    }
    EXPECT_LE(last, 160.0f);
    EXPECT_GT(last, 155.0f);
    std::printf("[ figures  ] default car: 0-50 km/h in %.2f s, top speed %.1f km/h\n", to50, last);
}

TEST_F(Driving, TheBrakeStopsTheCarDeadWithoutBackingItUp) {
    loadCar();
    car->startEngine();
    drive(1, 0);
    ASSERT_GT(timeTo(50, 20), 0);
    const Vec3 at = car->transform().position();
    drive(0, 1);
    int steps = 0;
    // The cap of 500 steps, 10 s, ends the loop if the brake never stops the car. The loop leaves
    // at the first zero speed, before the held brake can go on to back the car up, which is why
    // direction 0 is expected below.
    while (car->speedKmh() > 0 && steps < 500) {
        EXPECT_NE(car->direction(), -1) << "reversed before it stopped, step " << steps;
        step();
        ++steps;
    }
    // 50 km/h is 13.9 m/s; at 7.5 m/s^2 that takes about 1.9 s and 12.9 m, so both this bound and
    // the 16 m one leave some room.
    EXPECT_LT(steps * 0.02f, 2.5f); // strong: about 7.5 m/s^2
    EXPECT_LT(distance(at, car->transform().position()), 16.0f);
    EXPECT_EQ(car->speedKmh(), 0.0f);
    EXPECT_EQ(car->direction(), 0);
}

TEST_F(Driving, HoldingTheBrakeAtRestBacksUpAndGasThenBrakesAndDrivesOn) {
    loadCar();
    car->startEngine();
    drive(0, 1);
    step(5);
    EXPECT_TRUE(car->inReverse());
    seconds(5);
    EXPECT_EQ(car->direction(), -1);
    // speedKmh() stays positive in reverse; only direction() tells which way the car moves.
    EXPECT_GT(car->speedKmh(), 15.0f);
    EXPECT_LE(car->speedKmh(), 20.0f); // the reverse top speed
    EXPECT_LT(car->transform().position().z, -5.0f);

    drive(1, 0); // gas while backing: brakes first, then forward
    while (car->direction() == -1) {
        // The car must stay in reverse for as long as it rolls backwards, so that gas works as a
        // brake until then.
        EXPECT_TRUE(car->inReverse());
        step();
    }
    seconds(2);
    EXPECT_FALSE(car->inReverse());
    EXPECT_EQ(car->direction(), 1);
}

TEST_F(Driving, BrakingAtSpeedSelectsReverseOnlyOnceTheCarHasStopped) {
    loadCar();
    car->startEngine();
    drive(1, 0);
    ASSERT_GT(timeTo(30, 10), 0);
    drive(0, 1);
    bool stopped = false;
    for (int i = 0; i < 300; ++i) {
        step();
        // Zero speed is noted before the reverse check, so a car that stops and selects reverse
        // within one step passes. Reverse selected while still rolling breaks out with stopped
        // false and fails.
        if (car->speedKmh() == 0) stopped = true;
        if (car->inReverse()) break;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(car->inReverse());

    // With the engine off, the brake holds the car and never backs it up.
    loadCar();
    drive(0, 1);
    seconds(2);
    EXPECT_FALSE(car->inReverse());
    EXPECT_EQ(car->speedKmh(), 0.0f);
}

TEST_F(Driving, ACoastingCarComesToAnExactStop) {
    loadCar();
    car->startEngine();
    drive(1, 0);
    ASSERT_GT(timeTo(30, 10), 0);
    drive(0, 0);
    seconds(30);
    // Exact zero, not nearly zero: a speed that merely shrank by a fraction each step would leave
    // a remainder and let the parked car creep.
    EXPECT_EQ(car->speedKmh(), 0.0f);
    EXPECT_EQ(car->rigidBody()->velocity(), Vec3{});
    EXPECT_EQ(car->direction(), 0);
    const Vec3 at = car->transform().position();
    seconds(2);
    EXPECT_EQ(car->transform().position(), at);
}

TEST_F(Driving, SteeringTurnsTheWayOfTheInputAndLessAtHighSpeed) {
    struct Row {
        float steer;
        int yawSign; // right turns raise the heading (toward +x)
    };
    for (const Row r : {Row{1, 1}, Row{-1, -1}}) {
        SCOPED_TRACE(r.steer);
        loadCar();
        car->startEngine();
        drive(1, 0);
        ASSERT_GT(timeTo(20, 10), 0);
        drive(0.3f, 0, r.steer);
        seconds(1);
        // Multiplying by the sign lets one bound serve both rows: a heading of -12 on the left
        // turn becomes 12.
        EXPECT_GT(yaw() * r.yawSign, 10.0f);
        EXPECT_GT(car->transform().position().x * r.yawSign, 0.5f);
    }

    // The wheels' limit at speed: full right at 10 km/h and at 120 km/h.
    loadCar();
    car->startEngine();
    drive(1, 0);
    ASSERT_GT(timeTo(10, 10), 0);
    drive(0, 0, 1);
    // Half a second lets the wheels swing over to their limit. The limit depends on speed, so the
    // angle is compared with the limit at the car's present speed.
    step(25);
    const float lowSpeedAngle = car->steerAngle();
    EXPECT_NEAR(lowSpeedAngle, car->steerLimitAt(car->speedKmh()), 0.5f);
    EXPECT_GT(lowSpeedAngle, 35.0f);
    drive(1, 0, 0);
    ASSERT_GT(timeTo(120, 60), 0);
    drive(1, 0, 1);
    step(25);
    EXPECT_LT(car->steerAngle(), 25.0f);
    EXPECT_GT(car->steerAngle(), 15.0f);
}

TEST_F(Driving, TheTyresKillSidewaysSliding) {
    loadCar();
    step();
    car->rigidBody()->setVelocity({10, 0, 0}); // pushed sideways (it faces +z)
    seconds(0.5f);
    // At most 5% of the 10 m/s push may be left, which is 0.5 m/s.
    EXPECT_LT(std::fabs(car->rigidBody()->velocity().x), 0.05f * 10);
    seconds(1);
    EXPECT_EQ(car->speedKmh(), 0.0f);
    EXPECT_LT(car->transform().position().x, 1.0f); // slid under a metre, not across the road
}

TEST_F(Driving, TheBodysLinearDragSlowsTheCarAndCapsItsSpeed) {
    struct Row {
        float drag;
        float minKmh, maxKmh; // after 0.25 s of coasting from 50 km/h
    };
    // With decay of about e^(-drag * t), 50 km/h falls in 0.25 s to 49.4 at drag 0.05, 18.4 at
    // drag 4 and nearly 0 at drag 30.
    const Row rows[] = {{0.05f, 47.5f, 49.5f}, {4, 15, 22}, {30, 0, 0.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drag);
        loadCar();
        car->startEngine();
        drive(1, 0);
        ASSERT_GT(timeTo(50, 20), 0);
        // Set only after the run-up, since with drag 4 the car could never reach 50 km/h, as the
        // last part of this test shows.
        car->rigidBody()->drag = r.drag;
        drive(0, 0);
        seconds(0.25f);
        EXPECT_GE(car->speedKmh(), r.minKmh);
        EXPECT_LE(car->speedKmh(), r.maxKmh);
    }
    // Full throttle against drag 4 tops out far below the free top speed.
    loadCar();
    car->rigidBody()->drag = 4;
    car->startEngine();
    drive(1, 0);
    seconds(30);
    EXPECT_LT(car->speedKmh(), 10.0f);
}

TEST_F(Driving, ASteeringLockLimitsTheWheelsAtEverySpeed) {
    loadCar();
    // Equal values at both ends make the limit the same at every speed, so it can be asked for 150
    // km/h while the car stands still.
    car->setSteeringLock(SteeringLock{20, 20});
    drive(0, 0, 1);
    seconds(1);
    EXPECT_FLOAT_EQ(car->steerAngle(), 20);
    EXPECT_FLOAT_EQ(car->steerLimitAt(150), 20);
}

TEST_F(Driving, TheCarTemplateBuildsTheTaggedBodyAndRearStrip) {
    // The figures all differ from one another, so a value copied into the wrong field shows up.
    CarSpec figures;
    figures.name = "Hatch";
    figures.size = {1.7f, 4.0f};
    figures.mass = 1000;
    figures.power = 60;
    figures.topSpeedKmh = 140;
    figures.maxSteerAngle = 38;
    figures.highSpeedSteerAngle = 18;
    figures.wheelbase = 2.4f;
    figures.brakeForce = 7000;
    loadCar(figures);
    GameObject& root = car->gameObject();
    EXPECT_EQ(root.name, "Hatch");
    EXPECT_TRUE(root.compareTag("Car"));
    EXPECT_NE(root.getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(root.getComponent<RigidBody>()->mass, 1000);
    EXPECT_EQ(car->power, 60);
    EXPECT_EQ(car->topSpeedKmh, 140);
    EXPECT_EQ(car->maxSteerAngle, 38);
    EXPECT_EQ(car->highSpeedSteerAngle, 18);
    EXPECT_EQ(car->wheelbase, 2.4f);
    EXPECT_EQ(car->brakeForce, 7000);
    GameObject* rear = root.find("ReverseCollider");
    ASSERT_NE(rear, nullptr);
    EXPECT_TRUE(rear->compareTag("ReverseCollider"));
    auto* strip = rear->getComponent<BoxCollider>();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isTrigger()); // a trigger gate must see it
    // The strip sits on a child object but must belong to the root's body, so that it moves and
    // collides as part of the car.
    EXPECT_EQ(strip->attachedRigidbody(), root.getComponent<RigidBody>());
    // Its back edge stands behind the body's.
    EXPECT_LT(rear->transform.localPosition().z - strip->size().z / 2, -figures.size.y / 2);
}

TEST_F(Driving, ACarThatHitsAWallStopsAndDoesNotPassThrough) {
    // The wall has to be in the same scene as the car, so this test builds its own instead of
    // calling loadCar(), and must set externalInput itself.
    load([&](Scene& s) {
        car = &addCar(s, false);
        GameObject& wall = s.createObject("Wall");
        wall.transform.setLocalPosition({0, 0, 15});
        wall.addComponent<BoxCollider>().setSize({10, 2, 1});
    });
    car->externalInput = true;
    car->startEngine();
    drive(1, 0);
    seconds(6);
    // The wall's near face is at 14.5; taking off 2 m for the front of the car gives 12.5, and
    // 0.05 allows for slight overlap at contact.
    EXPECT_LT(car->transform().position().z, 15 - 0.5f - 2.0f + 0.05f);
    EXPECT_LT(car->speedKmh(), 5.0f);
}

} // namespace
