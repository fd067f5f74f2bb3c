// Stop and yield signs: when the car counts as having stopped or yielded (judged the
// moment it happens, once), what leaving without it reports, and what each report shows.

#include "checkers_fixture.h"

#include "rules/stop_sign.h"
#include "rules/yield_sign.h"

using namespace kb;
using namespace kb::test;

namespace {

constexpr float kKeep = -1; // no change of speed inside the volume

// The car enters at `enterKmh`; once its centre is at `slowAtZ` it brakes to `insideKmh`
// (kKeep: it holds its speed) and, after `waitFrames` inside, drives out.
struct Pass {
    const char* name;
    float enterKmh;
    float insideKmh;
    bool followed;
};

struct SignRow {
    const char* sign;
    std::function<void(GameObject&)> add;
    float volumeLength;
    float slowAtZ;
    const char* followedText;
    const char* brokenText;
    TrafficSigns kind;
    std::vector<Pass> passes;
};

struct StopAndYield : CheckerScene {};

TEST_F(StopAndYield, TheCarStopsOrYieldsInsideOrLeavesWithABrokenRule) {
    const SignRow rows[] = {
        {"stop",
         [](GameObject& o) { o.addComponent<StopSign>(); },
         6,
         -4,
         "You Followed Stop Sign",
         "Not Followed Stop Sign",
         TrafficSigns::Stop,
         {{"12 then 9 inside", 12, 9, true},
          {"exactly 10 counts as stopped", 10, kKeep, true},
          {"never down to 10", 12, 10.5f, false},
          {"straight through at 40", 40, kKeep, false},
          {"stops dead inside", 30, 0, true}}},
        {"yield",
         [](GameObject& o) { o.addComponent<YieldSign>(); },
         40,
         -16,
         "You Followed Yield Sign",
         "Not Followed Yield Sign",
         TrafficSigns::Yield,
         {{"60 then 29", 60, 29, true},
          {"60 then 31", 60, 31, false},
          {"50 then exactly half", 50, 25, true},
          {"50 then 25.5", 50, 25.5f, false},
          {"straight through at 60", 60, kKeep, false},
          {"20 then 10", 20, 10, true}}},
    };
    for (const SignRow& row : rows) {
        for (const Pass& pass : row.passes) {
            SCOPED_TRACE(std::string(row.sign) + ": " + pass.name);
            GameObject* sign = nullptr;
            load([&](Scene& s) {
                sign = &volume(s, "Sign", 0, row.volumeLength);
                row.add(*sign);
            });
            EXPECT_TRUE(sign->getComponent<BoxCollider>()->isTrigger()); // made a volume
            const float exitZ = row.volumeLength / 2 + 2.1f;
            const int vibrationsBefore = vibrations();
            placeCar(-exitZ - 1, pass.enterKmh);
            frames(2);
            ASSERT_FLOAT_EQ(speed(), pass.enterKmh);
            driveTo(row.slowAtZ);
            if (pass.insideKmh != kKeep) slowTo(pass.insideKmh);
            frames(60); // many physics steps inside: a stop is reported once
            if (pass.insideKmh == 0) placeCar(carZ(), 20);
            driveTo(exitZ + 2);
            frames(3);

            EXPECT_EQ(strip->text, pass.followed ? row.followedText : row.brokenText);
            EXPECT_EQ(picture(), signPicture(row.kind));
            EXPECT_EQ(rules->noOfRulesFollowed, pass.followed ? 1 : 0);
            EXPECT_EQ(rules->noOfRulesUnFollowed, pass.followed ? 0 : 1);
            EXPECT_EQ(vibrations() - vibrationsBefore, pass.followed ? 0 : 1);
        }
    }
}

TEST_F(StopAndYield, ACarThatEntersAYieldStandingStillYieldsWhileItStaysAtRest) {
    YieldSign* yield = nullptr;
    load([&](Scene& s) { yield = &volume(s, "Yield", 0, 6).addComponent<YieldSign>(); });
    placeCar(0, 0); // appears inside at rest
    frames(3);
    EXPECT_TRUE(yield->isEnter);
    EXPECT_EQ(yield->carSpeed, 0.0f);
    EXPECT_EQ(strip->text, "You Followed Yield Sign");
    EXPECT_EQ(rules->noOfRulesFollowed, 1);

    cruise(30); // drives off: already judged
    driveTo(10);
    frames(3);
    EXPECT_EQ(rules->noOfRulesFollowed, 1);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);
}

TEST_F(StopAndYield, YieldRemembersOnlyTheFirstEntrySpeed) {
    YieldSign* yield = nullptr;
    load([&](Scene& s) { yield = &volume(s, "Yield", 0, 6).addComponent<YieldSign>(); });
    placeCar(-6, 40);
    driveTo(10); // through at 40: broken
    frames(3);
    ASSERT_EQ(rules->noOfRulesUnFollowed, 1);
    EXPECT_EQ(yield->carSpeed, 40.0f);

    placeCar(-6, 10); // back in at 10: not stored again, and the sign has been judged
    driveTo(0);
    slowTo(0);
    frames(10);
    EXPECT_EQ(yield->carSpeed, 40.0f);
    EXPECT_EQ(rules->noOfRulesFollowed, 0);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
}

TEST_F(StopAndYield, AFollowedStopJudgesAgainOnlyAfterTheSignIsSwitchedOffAndOn) {
    GameObject* sign = nullptr;
    load([&](Scene& s) {
        sign = &volume(s, "Stop", 0, 6);
        sign->addComponent<StopSign>();
    });
    placeCar(-6, 5);
    driveTo(8);
    frames(3);
    ASSERT_EQ(rules->noOfRulesFollowed, 1);

    placeCar(-6, 5); // a second stop at the same sign counts nothing
    driveTo(8);
    frames(3);
    EXPECT_EQ(rules->noOfRulesFollowed, 1);

    sign->setActive(false);
    sign->setActive(true);
    placeCar(-6, 5);
    driveTo(8);
    frames(3);
    EXPECT_EQ(rules->noOfRulesFollowed, 2);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0);
}

} // namespace
