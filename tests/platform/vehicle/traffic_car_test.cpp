// The traffic car's driver on small roads: lane following, keeping its distance, halt
// volumes, junction reservations, the player's car and pedestrians.

#include "traffic_fixture.h"

#include <algorithm>

using namespace kb;
using namespace kb::test;

namespace {

// Counts the collisions its object receives.
class HitProbe : public Behaviour {
public:
    std::vector<Collision> hits;
    std::vector<std::string> triggers;
    void onCollisionEnter(const Collision& c) override { hits.push_back(c); }
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().tag); }
};

float frontZ(const TrafficCar& car) {
    return car.transform().position().z + 0.5f * car.length;
}
float rearZ(const TrafficCar& car) {
    return car.transform().position().z - 0.5f * car.length;
}

TEST_F(TrafficFixture, ACarFollowsALoopLapAfterLapCloseToItsLane) {
    TrafficSpawner* sp = nullptr;
    int loop = -1;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        loop = addLoop(sp->network);
    });
    TrafficCar& car = placeCar(*sp, loop, 10);
    const float lap = sp->network.lane(loop).length;
    float travelled = 0, worst = 0, fastest = 0;
    Vec3 last = car.transform().position();
    for (int i = 0; i < 90 * 50; ++i) {
        step();
        const Vec3 p = car.transform().position();
        travelled += distance(p, last);
        last = p;
        float off = 0;
        sp->network.project(loop, p, 0, lap, off);
        worst = std::max(worst, off);
        fastest = std::max(fastest, car.speedKmh());
    }
    EXPECT_GT(travelled, 2 * lap); // it goes round and round, through every bend
    EXPECT_LT(worst, 0.6f);        // pure pursuit cuts bends only a little
    EXPECT_LE(fastest, 40.5f);     // the lane's limit
    EXPECT_GT(fastest, 30.0f);     // nearly reached on the short straights
    EXPECT_EQ(car.lane(), loop);
    EXPECT_EQ(car.gameObject().tag, "TrafficCar");
}

// A straight road along +z with a halt volume from z = 98 to 102.
struct HaltRoad : TrafficFixture {
    TrafficSpawner* sp = nullptr;
    GameObject* halt = nullptr;
    int road = -1;
    void build(bool haltActive) {
        load([&](Scene& s) {
            sp = &addSpawner(s);
            road = addStraight(sp->network, 0, 0, 300, 50);
            halt = &addHalt(s, {0, 0, 100}, {4, 4});
            halt->setActive(haltActive);
        });
    }
};

TEST_F(HaltRoad, CarsQueueAtAnActiveHaltKeepingTheirGapAndGoWhenItLifts) {
    build(true);
    TrafficCar& lead = placeCar(*sp, road, 60);
    TrafficCar& next = placeCar(*sp, road, 40);
    TrafficCar& last = placeCar(*sp, road, 15);
    float closest = 1e9f;
    for (int i = 0; i < 30 * 50; ++i) {
        step();
        closest = std::min({closest, rearZ(lead) - frontZ(next), rearZ(next) - frontZ(last)});
    }
    for (const TrafficCar* c : {&lead, &next, &last})
        EXPECT_EQ(c->speed(), 0.0f);
    EXPECT_EQ(lead.waiting(), TrafficWait::Halt);
    EXPECT_EQ(next.waiting(), TrafficWait::Obstacle);
    EXPECT_LE(frontZ(lead), 98.0f);
    EXPECT_GT(frontZ(lead), 96.0f); // right at the line, not far short of it
    for (float gap : {rearZ(lead) - frontZ(next), rearZ(next) - frontZ(last)}) {
        EXPECT_GT(gap, 1.0f);
        EXPECT_LT(gap, 3.5f);
    }
    EXPECT_GT(closest, 1.0f); // never closer while braking into the queue

    halt->setActive(false);
    seconds(15);
    for (const TrafficCar* c : {&lead, &next, &last}) {
        EXPECT_GT(rearZ(*c), 102.0f);
        EXPECT_GT(c->speed(), 5.0f);
    }
}

TEST_F(HaltRoad, AHaltThatTurnsOnWithACarsFrontInsideStopsItBeforeTheFarSideIfItCan) {
    // A long volume from z = 98 to 118, and one from 200 to 204 too short to stop in.
    load([&](Scene& s) {
        sp = &addSpawner(s);
        road = addStraight(sp->network, 0, 0, 300, 50);
        halt = &addHalt(s, {0, 0, 108}, {4, 20});
        halt->setActive(false);
        addHalt(s, {0, 0, 202}, {4, 4}, "Short").setActive(false);
    });
    TrafficCar& car = placeCar(*sp, road, 20);
    // Drive into the inactive volume: nothing happens.
    for (int i = 0; i < 50 * 50 && frontZ(car) < 99; ++i)
        step();
    ASSERT_GE(frontZ(car), 99.0f);
    EXPECT_GT(car.speed(), 10.0f);
    halt->setActive(true);
    seconds(8);
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_EQ(car.waiting(), TrafficWait::Halt);
    EXPECT_LT(frontZ(car), 118.0f);
    EXPECT_GT(frontZ(car), 116.0f); // it uses the room it has

    halt->setActive(false);
    for (int i = 0; i < 50 * 50 && frontZ(car) < 201; ++i)
        step();
    ASSERT_GT(car.speed(), 10.0f);
    engine.find("Short")->setActive(true); // too late to stop inside: the car goes on
    seconds(2);
    EXPECT_GT(rearZ(car), 204.0f);
    EXPECT_GT(car.speed(), 10.0f);
}

TEST_F(HaltRoad, AHaltVolumeMadeAfterTheStartIsLearntWhenACarTouchesIt) {
    build(false);
    GameObject& late = addHalt(*engine.activeScene(), {0, 0, 60}, {4, 20}, "LateHalt");
    TrafficCar& car = placeCar(*sp, road, 57); // its body already inside the new volume
    seconds(1);
    seconds(6);
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_EQ(car.waiting(), TrafficWait::Halt);
    late.setActive(false);
    seconds(3);
    EXPECT_GT(car.speed(), 1.0f);
}

TEST_F(HaltRoad, ACarStopsBehindThePlayersCarWithoutTouchingIt) {
    HitProbe* probe = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        road = addStraight(sp->network, 0, 0, 300, 50);
        CarSpec figures;
        GameObject& player = buildCar(s, nullptr, figures);
        player.transform.setPosition({0.4f, 0, 120}); // a little off the lane's centre
        player.getComponent<VehicleController>()->isPlayer = true;
        probe = &player.addComponent<HitProbe>();
    });
    ASSERT_NE(PlayerVehicle::active(), nullptr);
    TrafficCar& car = placeCar(*sp, road, 20);
    seconds(30);
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_EQ(car.waiting(), TrafficWait::Obstacle);
    const float gap = (120 - 2.1f) - frontZ(car);
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 3.5f);
    EXPECT_TRUE(probe->hits.empty());

    // The player drives off; the car follows at a distance.
    auto* player = PlayerVehicle::active();
    player->externalInput = true;
    player->startEngine();
    player->input.throttle = 0.5f;
    seconds(6);
    EXPECT_GT(car.speed(), 3.0f);
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(HaltRoad, ThePlayersCarHittingATrafficCarGivesBothSidesACollisionWithContactPoints) {
    HitProbe* playerProbe = nullptr;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        road = addStraight(sp->network, 0, 0, 300, 50);
        GameObject& player = buildCar(s, nullptr, {});
        player.transform.setPosition({0, 0, 70});
        auto& vc = *player.getComponent<VehicleController>();
        vc.isPlayer = true;
        vc.externalInput = true;
        playerProbe = &player.addComponent<HitProbe>();
        halt = &addHalt(s, {0, 0, 100}, {4, 4});
    });
    TrafficCar& car = placeCar(*sp, road, 90); // stands at the halt
    auto& carProbe = car.gameObject().addComponent<HitProbe>();
    auto* player = PlayerVehicle::active();
    player->startEngine();
    player->input.throttle = 1;
    seconds(5);

    ASSERT_FALSE(playerProbe->hits.empty());
    ASSERT_FALSE(carProbe.hits.empty());
    EXPECT_EQ(playerProbe->hits.front().gameObject->tag, "TrafficCar");
    EXPECT_GE(playerProbe->hits.front().contactCount, 1);
    EXPECT_EQ(carProbe.hits.front().gameObject->tag, "Car");
    EXPECT_GE(carProbe.hits.front().contactCount, 1);
    // The player's car does not shove the traffic car off its lane.
    EXPECT_NEAR(car.transform().position().x, 0, 0.01f);
    EXPECT_LE(frontZ(car), 98.01f);
}

// Two cars reach a crossroads together on the given connectors.
struct JunctionCase {
    const char* name;
    int inA, outA, inB, outB;
};

class JunctionTest : public TrafficFixture, public ::testing::WithParamInterface<JunctionCase> {};

TEST_P(JunctionTest, TwoCarsArrivingTogetherNeverOverlapAndBothGetThrough) {
    const JunctionCase c = GetParam();
    TrafficSpawner* sp = nullptr;
    Crossroads x;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        x = addCrossroads(sp->network, {0, 0, 0}, 9, 60, false);
        sp->network.link(x.in[c.inA], x.out[c.outA]);
        sp->network.link(x.in[c.inB], x.out[c.outB]);
    });
    TrafficCar& a = placeCar(*sp, x.in[c.inA], 40);
    TrafficCar& b = placeCar(*sp, x.in[c.inB], 40);
    bool overlapped = false, bothInside = false;
    // Each is through once a car length down its exit lane (it leaves town at the end).
    bool aThrough = false, bThrough = false;
    int aHeld = -2, bHeld = -2;
    auto through = [&](const TrafficCar& car, int out, bool& done, int& held) {
        if (done || car.lane() != out || car.laneDistance() <= car.length) return;
        done = true;
        held = car.heldConnector();
    };
    for (int i = 0; i < 40 * 50 && !(aThrough && bThrough); ++i) {
        step();
        through(a, x.out[c.outA], aThrough, aHeld);
        through(b, x.out[c.outB], bThrough, bHeld);
        if (a.footprint().overlaps(b.footprint(), 0)) overlapped = true;
        const bool aIn = sp->network.lane(a.lane()).connector;
        const bool bIn = sp->network.lane(b.lane()).connector;
        if (aIn && bIn) bothInside = true;
    }
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(aThrough);
    EXPECT_TRUE(bThrough);
    EXPECT_EQ(aHeld, -1); // released once through
    EXPECT_EQ(bHeld, -1);
    const bool conflicting = sp->network.conflicts(sp->network.lane(x.in[c.inA]).next.front(),
                                                   sp->network.lane(x.in[c.inB]).next.front());
    if (conflicting) {
        EXPECT_FALSE(bothInside) << "conflicting connectors driven at once";
    } else {
        EXPECT_TRUE(bothInside) << "connectors apart should be shared";
    }
}

// Arms: 0 north, 1 east, 2 south, 3 west.
INSTANTIATE_TEST_SUITE_P(Crossroads, JunctionTest,
                         ::testing::Values(JunctionCase{"StraightAcross", 0, 2, 1, 3},
                                           JunctionCase{"LeftTurnAcrossOncoming", 0, 1, 2, 0},
                                           JunctionCase{"MergeIntoOneExit", 1, 3, 2, 3},
                                           JunctionCase{"OppositeRightTurns", 0, 3, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficFixture, APedestrianWalksItsPathWhenStartedReportsArrivalAndTrafficWaitsForIt) {
    TrafficSpawner* sp = nullptr;
    Pedestrian* walker = nullptr;
    HitProbe* farSide = nullptr;
    int road = -1;
    load([&](Scene& s) {
        sp = &addSpawner(s);
        road = addStraight(sp->network, 0, 0, 300, 50);
        // Across the road at z = 60, from x = -3 to x = 8; a volume at the far kerb.
        walker = buildPedestrian(s, nullptr, {{-3, 0, 60}, {8, 0, 60}}).getComponent<Pedestrian>();
        GameObject& kerb = s.createObject("FarSide");
        kerb.transform.setPosition({8, 0, 60});
        auto& box = kerb.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({1, 2, 3});
        farSide = &kerb.addComponent<HitProbe>();
    });
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->gameObject().tag, "Car");
    int arrivals = 0;
    walker->onArrived = [&](Pedestrian&) { ++arrivals; };

    seconds(2);
    EXPECT_FALSE(walker->walking());
    EXPECT_EQ(walker->transform().position(), (Vec3{-3, 0, 60})); // waits to be released

    // The pedestrian steps into the road while a car comes at speed.
    TrafficCar& car = placeCar(*sp, road, 5);
    for (int i = 0; i < 20 * 50 && frontZ(car) < 35; ++i)
        step();
    ASSERT_GT(car.speed(), 8.0f);
    walker->walkSpeed = 0.7f; // slow enough that the car has to stand
    walker->startMoving();
    bool waited = false;
    for (int i = 0; i < 20 * 50; ++i) {
        step();
        if (car.waiting() == TrafficWait::Obstacle && car.speed() == 0) waited = true;
        EXPECT_FALSE(car.footprint().overlaps(TrafficBox::of(walker->transform(), 0.6f, 0.5f), 0));
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(walker->arrived());
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(walker->transform().position().x, 8, 1e-3f);
    ASSERT_EQ(farSide->triggers.size(), 1u); // a crossing's far-side volume sees it arrive
    EXPECT_EQ(farSide->triggers.front(), "Car");
    seconds(6);
    EXPECT_GT(frontZ(car), 62.0f); // drove on once the road was clear
}

TEST_F(TrafficFixture, APedestrianWithoutAPathMoverIsRefusedWithALogLine) {
    Pedestrian* p = nullptr;
    load([&](Scene& s) { p = &s.createObject("Lost").addComponent<Pedestrian>(); });
    p->startMoving();
    EXPECT_FALSE(p->walking());
    EXPECT_TRUE(log.contains("Pedestrian: Lost has no PathMover"));
}

} // namespace
