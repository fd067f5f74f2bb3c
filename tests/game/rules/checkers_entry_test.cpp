// The zones that are broken by entering at all (no entry, no passing, double line,
// bicycle path): the message and sign of each, reported on the first entry only; and
// the road blocker, which only plays its animation.

#include "checkers_fixture.h"

#include "render/animator.h"
#include "rules/bike_path_only.h"
#include "rules/donot_enter_sign.h"
#include "rules/donot_pass_sign.h"
#include "rules/double_line.h"
#include "rules/road_blocker.h"

using namespace kb;
using namespace kb::test;

namespace {

// One zone type per row. The function adds the checker to a ready-made volume, which lets
// different component types share one table.
struct EntryRow {
    const char* name;
    std::function<void(GameObject&)> add;
    bool sceneMakesTrigger; // otherwise the checker makes its own box a trigger volume
    const char* message;
    TrafficSigns sign;
};

struct EntryZones : CheckerScene {};

TEST_F(EntryZones, EnteringIsOneBrokenRuleWithTheZonesMessageAndSign) {
    const EntryRow rows[] = {
        {"do not enter", [](GameObject& o) { o.addComponent<DonotEnterSign>(); }, false,
         "Restricted Area Donot Enter!", TrafficSigns::DonotEnter},
        {"do not pass", [](GameObject& o) { o.addComponent<DonotPassSign>(); }, false,
         "Restricted Area Donot Pass!", TrafficSigns::DonotPass},
        {"double line", [](GameObject& o) { o.addComponent<DoubleLine>(); }, true,
         "Double Line Crossed", TrafficSigns::DoubleLine},
        {"bicycle path", [](GameObject& o) { o.addComponent<BikePathOnly>(); }, false,
         "ALERT ITS BICYCLE PATH ONLY ", TrafficSigns::BikePathOnly},
    };
    for (const EntryRow& row : rows) {
        SCOPED_TRACE(row.name);
        load([&](Scene& s) { row.add(volume(s, "Zone", 0, 4, row.sceneMakesTrigger)); });
        // The count runs on across rows because they share one device, so each row compares
        // against its own starting value.
        const int vibrationsBefore = vibrations();
        placeCar(-6, 5);
        // The zone spans z -2 to 2. From -6 the nose starts at about -3.9, outside, and with the
        // centre at -2 it has reached about 0.1.
        driveTo(-2); // just in
        frames(2);
        EXPECT_EQ(strip->text, row.message);
        EXPECT_EQ(picture(), signPicture(row.sign));
        // Loading builds a new monitor for each row, so the rule counts start from zero here,
        // unlike the vibration count.
        EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
        EXPECT_EQ(rules->noOfRulesFollowed, 0);
        EXPECT_EQ(vibrations() - vibrationsBefore, 1);

        driveTo(6); // out, and in once more: not reported again
        // With its centre at 6 the car's rear was at about 3.9, clear of the zone, so putting it
        // back at -6 and driving through makes a real second entry.
        placeCar(-6, 30);
        driveTo(6);
        frames(3);
        EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
        EXPECT_EQ(rules->noOfRulesFollowed, 0);
    }
}

TEST_F(EntryZones, TheRoadBlockerPlaysItsAnimationOnceAndJudgesNothing) {
    Animator* animator = nullptr;
    load([&](Scene& s) {
        GameObject& blocker = volume(s, "Blocker", 0, 4, true);
        animator = &blocker.addComponent<Animator>();
        blocker.addComponent<RoadBlocker>();
    });
    // The car passes twice, so a play count of 1 shows that the second entry does not restart the
    // animation.
    for (int pass = 0; pass < 2; ++pass) {
        placeCar(-6, 30);
        driveTo(6);
        frames(3);
    }
    EXPECT_EQ(animator->currentState(), "RoadBlocker");
    EXPECT_EQ(animator->playCount(), 1);
    EXPECT_EQ(rules->noOfRulesFollowed + rules->noOfRulesUnFollowed, 0);
    EXPECT_EQ(strip->text, "");
}

TEST_F(EntryZones, WithoutARuleMonitorTheReportIsSkippedWithALogLine) {
    DonotEnterSign* sign = nullptr;
    load([&](Scene& s) { sign = &volume(s, "Zone", 0, 4).addComponent<DonotEnterSign>(); });
    // The monitor is removed after load() has finished. From here on the fixture's rules pointer
    // must not be used.
    engine().destroy(rules->gameObject());
    // Gives the destruction a frame to complete before the instance is checked.
    frame();
    // If an instance were still there, the rest would exercise the ordinary report, so the test
    // ends here in that case.
    ASSERT_FALSE(PelmoraNotification::instance);
    placeCar(-6, 20);
    driveTo(6);
    // The sign still records the entry on itself; only the report to the monitor is left out.
    EXPECT_TRUE(sign->isCarEnteredDonotEnter);
    EXPECT_TRUE(log.contains(
        "DonotEnterSign: no PelmoraNotification in this scene; showAlertNotification skipped"));
}

} // namespace
