// A reverse box: its gate lets the car in rear first and reports a broken rule (and
// closes the box until the car has left the gate) when it comes nose first.

#include "parking_scene.h"

#include "modes/classic_parking_spot.h"
#include "modes/parking.h"
#include "modes/reverse_parking_checker.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"

using namespace kb;
using namespace kb::test;

namespace {

constexpr const char* kReverse = "REVERSE PARKING SPOT";

// The box spans z 17 to 23 (3 m wide); its gate spans z 15.5 to 16.5, in front of it.
// The car is 4.2 m long; its rear strip stands 0.1 m proud of the rear bumper.
struct ReverseBox : ParkingScene {
    Parking* parking = nullptr;
    ClassicParkingSpot* spot = nullptr;
    GameObject* gate = nullptr;

    void buildBox(Scene& s) {
        GameObject& root = s.createObject("Parking");
        parking = &root.addComponent<Parking>();
        GameObject& box = s.createObject("ReverseBox", &root);
        box.transform.setPosition({0, 0, 20});
        triggerBox(box, {3, 1, 6}).setEnabled(false);
        spot = &box.addComponent<ClassicParkingSpot>();
        spot->isReverseParkingSpot = true;
        gate = &s.createObject("Gate", &box);
        gate->transform.setLocalPosition({0, 0, -4});
        triggerBox(*gate, {3, 1, 1});
        gate->addComponent<ReverseParkingChecker>();
        gate->setActive(false);
        spot->reverseParkingCheckingCollider = gate;
        parking->parkingSpot.push_back(&box);
    }
    BoxCollider& boxCollider() { return *spot->gameObject().getComponent<BoxCollider>(); }
    BoxCollider& gateCollider() { return *gate->getComponent<BoxCollider>(); }
};

TEST_F(ReverseBox, NoseFirstReportsOneBrokenRuleAndClosesTheBoxUntilTheCarLeavesTheGate) {
    load(1, [&](Scene& s) { buildBox(s); });
    ASSERT_TRUE(gate->activeSelf()); // the target reverse box opens its gate
    ASSERT_TRUE(boxCollider().enabled());

    // Nose in the gate, box not reached yet.
    placeCar({0, 0, 14.5f});
    frames(6);
    EXPECT_EQ(strip->text, kReverse);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
    EXPECT_EQ(rules->noOfRulesFollowed, 0);
    EXPECT_FALSE(boxCollider().enabled());

    // Nose in the box while the body is still in the gate: no bar.
    placeCar({0, 0, 16});
    frames(20);
    EXPECT_FALSE(spot->inside);
    EXPECT_FALSE(parkingBar->activeSelf());
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1); // still one broken rule

    // Through the gate into the box: the box opens again and the bar runs.
    placeCar({0, 0, 19.5f});
    ASSERT_GT(runUntil([&] { return spot->inside; }, 60), 0);
    EXPECT_TRUE(boxCollider().enabled());
    EXPECT_TRUE(parkingBar->activeSelf());
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
}

TEST_F(ReverseBox, ATrafficCarPassingTheGateIsNotTheCarsFault) {
    GameObject* traffic = nullptr;
    load(1, [&](Scene& s) {
        buildBox(s);
        traffic = &s.createObject("TrafficCar 0");
        traffic->tag = "TrafficCar";
        traffic->transform.setPosition({0, 0, -30});
        traffic->addComponent<RigidBody>();
        traffic->addComponent<BoxCollider>().setSize({1.8f, 1.5f, 4.2f});
    });
    traffic->transform.setPosition({0, 0, 16});
    frames(6);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);
    EXPECT_NE(strip->text, kReverse);
    EXPECT_TRUE(boxCollider().enabled());
}

TEST_F(ReverseBox, RearFirstSwitchesTheGateOffAndTheBoxWorksNormally) {
    load(1, [&](Scene& s) { buildBox(s); });
    // Facing away from the box: only the rear strip reaches into the gate.
    placeCar({0, 0, 13.35f}, 180);
    frames(6);
    EXPECT_FALSE(gateCollider().enabled());
    EXPECT_TRUE(boxCollider().enabled());
    EXPECT_EQ(strip->text, "");

    placeCar({0, 0, 19.5f}, 180);
    ASSERT_GT(runUntil([&] { return spot->isCarParked; }), 0);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);
    EXPECT_EQ(strip->text, "");
    EXPECT_EQ(countLabel->text, "1/1");
}

TEST_F(ReverseBox, EveryReverseBoxOpensItsGateWhenActiveAndTheDoneOneClosesIt) {
    GameObject* secondGate = nullptr;
    load(1, [&](Scene& s) {
        buildBox(s);
        GameObject& next = s.createObject("NextBox", &parking->gameObject());
        next.transform.setPosition({10, 0, 20});
        triggerBox(next, {3, 1, 6}).setEnabled(false);
        auto& nextSpot = next.addComponent<ClassicParkingSpot>();
        nextSpot.isReverseParkingSpot = true;
        secondGate = &s.createObject("Gate", &next);
        secondGate->setActive(false);
        nextSpot.reverseParkingCheckingCollider = secondGate;
        parking->parkingSpot.push_back(&next);
    });
    EXPECT_TRUE(secondGate->activeSelf()); // its box opened it on becoming active
    EXPECT_FALSE(parking->parkingSpot[1]->getComponent<BoxCollider>()->enabled());
    parking->nextSpot();
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_TRUE(secondGate->activeSelf());
    EXPECT_TRUE(parking->parkingSpot[1]->getComponent<BoxCollider>()->enabled());
}

} // namespace
