// The U-turn detector: three gates passed in order inside the boundary report the
// U-turn once per complete pass; leaving the boundary starts over at gate 0, and a gate
// that is not the next one is closed.

#include "checkers_fixture.h"

#include "rules/u_turn.h"
#include "rules/u_turn_collider.h"
#include "rules/uturn_boundary.h"

#include <array>

using namespace kb;
using namespace kb::test;

namespace {

constexpr const char* kUturn = "U-TURN IS PROHIBITED, YOU CANOT TAKE UTURN";

// Gates across the road at z 0, 6 and 12; the boundary spans z -6 to 18.
struct UturnScene : CheckerScene {
    U_Turn* detector = nullptr;
    std::array<GameObject*, 3> gates{};

    void build(Scene& s) {
        GameObject& root = s.createObject("UTurn");
        for (int i = 0; i < 3; ++i) {
            gates[i] =
                &volume(s, ("Gate" + std::to_string(i)).c_str(), float(i) * 6, 1, true, &root);
            gates[i]->addComponent<U_Turn_Collider>();
        }
        volume(s, "Boundary", 6, 24, true, &root).addComponent<UturnBoundary>();
        detector = &root.addComponent<U_Turn>();
        detector->allColliders.assign(gates.begin(), gates.end());
    }
    void expectOpenGate(int open) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gates[i]->activeSelf(), i == open) << "gate " << i;
    }
    // Out of the boundary sideways, and back onto the road at z.
    void leaveBoundaryAndReturnAt(float z) {
        car->transform.setPosition({30, 0, carZ()});
        frames(3);
        placeCar(z, 20);
        frames(3);
    }
};

TEST_F(UturnScene, AllGatesInOrderInsideTheBoundaryReportTheUturnOnce) {
    load([&](Scene& s) { build(s); });
    expectOpenGate(0);
    const int vibrationsBefore = vibrations();
    placeCar(-10, 20);
    driveTo(3);
    EXPECT_EQ(detector->countTrigger, 1);
    expectOpenGate(1);
    driveTo(15);
    EXPECT_EQ(detector->countTrigger, 3);
    EXPECT_TRUE(detector->isTrigger);
    EXPECT_EQ(strip->text, kUturn);
    EXPECT_EQ(picture(), signPicture(TrafficSigns::Uturn));
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
    EXPECT_EQ(rules->noOfRulesFollowed, 0);
    EXPECT_EQ(vibrations() - vibrationsBefore, 1);

    driveTo(25); // leaving the boundary starts over
    frames(3);
    EXPECT_EQ(detector->countTrigger, 0);
    EXPECT_FALSE(detector->isTrigger);
    expectOpenGate(0);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
}

TEST_F(UturnScene, LeavingTheBoundaryMidwayStartsAgainAtGateZero) {
    load([&](Scene& s) { build(s); });
    placeCar(-10, 20);
    driveTo(3); // gate 0 passed
    ASSERT_EQ(detector->countTrigger, 1);

    leaveBoundaryAndReturnAt(3);
    EXPECT_EQ(detector->countTrigger, 0);
    expectOpenGate(0);
    driveTo(25); // gates 1 and 2 without gate 0: closed, nothing counts
    frames(3);
    EXPECT_EQ(detector->countTrigger, 0);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);

    for (int pass = 1; pass <= 2; ++pass) { // each complete pass after a reset reports again
        placeCar(-10, 20);
        driveTo(25);
        frames(3);
        EXPECT_EQ(rules->noOfRulesUnFollowed, pass);
    }
    EXPECT_EQ(strip->text, kUturn);
}

TEST_F(UturnScene, SwitchingTheDetectorOnResetsItAndEachGateFlag) {
    load([&](Scene& s) { build(s); });
    placeCar(-10, 20);
    driveTo(9); // gates 0 and 1 passed
    ASSERT_EQ(detector->countTrigger, 2);
    detector->gameObject().setActive(false);
    detector->gameObject().setActive(true);
    EXPECT_EQ(detector->countTrigger, 0);
    expectOpenGate(0);
    EXPECT_FALSE(gates[0]->getComponent<U_Turn_Collider>()->isTrigger);
}

} // namespace
