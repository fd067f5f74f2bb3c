// No-parking zone and keep-clear box: a stop inside (2 km/h or less) is one warning (the
// no-parking zone also shows its -25 panel); every pass without stopping counts a
// followed rule silently, each time, until the zone has caught the car stopping.

#include "checkers_fixture.h"

#include "rules/donot_block.h"
#include "rules/no_parking_sign.h"

using namespace kb;
using namespace kb::test;

namespace {

struct ZoneRow {
    const char* name;
    std::function<void(GameObject&)> add;
    const char* message;
    TrafficSigns sign;
    bool penaltyPanel;
};

// What one pass of the car through the zone leaves behind.
struct Step {
    const char* name;
    float passKmh; // holds this speed all the way through
    int followed;
    int broken;
};

struct NoStoppingZones : CheckerScene {};

TEST_F(NoStoppingZones, CleanPassesCountEachTimeAndAStopIsOneWarning) {
    const ZoneRow rows[] = {
        {"no parking", [](GameObject& o) { o.addComponent<NoParkingSign>(); },
         "Parking Not Allowed Here!", TrafficSigns::NoParking, true},
        {"do not block", [](GameObject& o) { o.addComponent<DonotBlock>(); },
         "Dont Block The Box, Parking Not Allowed Here!", TrafficSigns::DonotBlockBox, false},
    };
    const Step steps[] = {
        {"through at 30", 30, 1, 0},
        {"through again at 30", 30, 2, 0},
        {"crawling at 2.5", 2.5f, 3, 0},
        {"crawling at 2 is stopping", 2, 3, 1},
        {"through at 30 after the stop", 30, 3, 1},
    };
    for (const ZoneRow& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject* zone = nullptr;
        load([&](Scene& s) {
            zone = &volume(s, "Zone", 0, 6);
            row.add(*zone);
        });
        EXPECT_TRUE(zone->getComponent<BoxCollider>()->isTrigger());
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const int vibrationsBefore = vibrations();
            const int brokenBefore = rules->noOfRulesUnFollowed;
            placeCar(-6, step.passKmh);
            driveTo(6);
            frames(3);
            EXPECT_EQ(rules->noOfRulesFollowed, step.followed);
            EXPECT_EQ(rules->noOfRulesUnFollowed, step.broken);
            const bool warned = step.broken > brokenBefore;
            EXPECT_EQ(vibrations() - vibrationsBefore, warned ? 1 : 0);
            if (warned) {
                EXPECT_EQ(strip->text, row.message);
                EXPECT_EQ(picture(), signPicture(row.sign));
                // The panel has hidden again by the time the crawl ends; its text stays.
                EXPECT_EQ(penalty->text, row.penaltyPanel ? "-25" : "");
            }
        }
        EXPECT_EQ(strip->text, row.message); // the clean passes never showed anything
    }
}

TEST_F(NoStoppingZones, StoppingAfterACleanExitAndReEntryIsStillAWarningShownOnce) {
    load([&](Scene& s) { volume(s, "NoParking", 0, 6).addComponent<NoParkingSign>(); });
    placeCar(-6, 40);
    driveTo(6);
    frames(3);
    ASSERT_EQ(rules->noOfRulesFollowed, 1);
    EXPECT_EQ(strip->text, "");

    placeCar(-6, 20);
    driveTo(-1);
    slowTo(0); // the car's own brakes, to a standstill inside
    EXPECT_TRUE(rules->penaltyPanel->activeSelf());
    EXPECT_EQ(penalty->text, "-25");
    frames(180); // parked for a while: judged once, and the panel has gone
    EXPECT_FALSE(rules->penaltyPanel->activeSelf());
    EXPECT_EQ(strip->text, "Parking Not Allowed Here!");
    EXPECT_EQ(rules->noOfRulesFollowed, 1);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
    EXPECT_FALSE(rules->goodJob->activeSelf());

    cruise(20);
    driveTo(8);
    frames(3);
    EXPECT_EQ(rules->noOfRulesFollowed, 1);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
}

} // namespace
