// Speed limit, school zone and curve advisory: which speed decides (at entry or on
// leaving), the factor it is multiplied by, the exact boundary, the sign kind, and the
// silent count of a kept curve speed.

#include "checkers_fixture.h"

#include "rules/curve_advisory_speed.h"
#include "rules/school_speed_limit.h"
#include "rules/speed_limit_sign.h"

#include <optional>

using namespace kb;
using namespace kb::test;

namespace {

// Drives a car through one sign's volume for each table row and compares the strip text, the sign
// picture and the rule counts with that row. A row loads its scene, adds the checker for its kind,
// starts the car short of the volume, may change its speed at the centre, and drives clear, so
// that both entry and exit are over before anything is compared. Two further tests separate the
// collider that sets a sign off from the player car whose speed is read, and then take the player
// car away.
constexpr float kKeep = -1;

enum class Kind { SpeedLimit, School, Curve };

struct SpeedCase {
    // Goes into the scoped trace, so a failed expectation tells which row it came from.
    const char* name;
    Kind kind;
    std::optional<float> limit; // the placed sign's own limit; default otherwise
    float enterKmh;
    float insideKmh;     // set once the car's centre is in the volume; kKeep: unchanged
    const char* message; // "" when nothing is shown
    TrafficSigns sign;
    int followed;
    int broken;
};

struct SpeedSigns : CheckerScene {
    // Called from within the scene builder. A row without a limit leaves the component's own value
    // alone, so such rows test the default as well.
    void addChecker(GameObject& o, const SpeedCase& c) {
        switch (c.kind) {
        case Kind::SpeedLimit: {
            auto& sign = o.addComponent<SpeedLimitSign>();
            if (c.limit) sign.speedLimit = *c.limit;
            break;
        }
        case Kind::School: {
            auto& sign = o.addComponent<SchoolSpeedLimit>();
            if (c.limit) sign.schoolSpeedLimit = *c.limit;
            break;
        }
        case Kind::Curve: {
            auto& sign = o.addComponent<CurveAdvisorySpeed>();
            if (c.limit) sign.curveSpeedLimit = *c.limit;
            break;
        }
        }
    }
};

// The rows close in on each boundary from both sides. For the speed limit 61 of 80 passes and 62
// fails, so the factor is at least 0.7625 and below 0.775, which also fits 30 and 31 against 40.
// The curve boundary is half the limit and still counts as kept: 20 of 40 passes, 20.5 does not.
TEST_F(SpeedSigns, EachSignJudgesTheSpeedItShouldAgainstItsLimit) {
    // The rows with a placed limit of 40 expect this same picture.
    constexpr auto kLimit80 = TrafficSigns::SpeedLimit80;
    constexpr auto kSchool = TrafficSigns::SchoolSpeedLimit;
    constexpr auto kCurve = TrafficSigns::curveSpeedLimit;
    const char* kLimitKept = "You Have Followed Speed 80 Limit";
    const char* kLimitCrossed = "You Have Crossed Speed Limit";
    const char* kSchoolKept = "You Have Followed School Speed Limit";
    const char* kSchoolCrossed = "Have Not Followed School Speed Limit";
    const char* kCurveCrossed = "You Have Crossed Curve Speed Limit";
    const SpeedCase cases[] = {
        {"limit 80 left at 61", Kind::SpeedLimit, {}, 61, kKeep, kLimitKept, kLimit80, 1, 0},
        {"limit 80 left at 62", Kind::SpeedLimit, {}, 62, kKeep, kLimitCrossed, kLimit80, 0, 1},
        {"limit 80: in at 100, left at 61",
         Kind::SpeedLimit,
         {},
         100,
         61,
         kLimitKept,
         kLimit80,
         1,
         0},
        {"limit 40 left at 30", Kind::SpeedLimit, 40.0f, 30, kKeep, kLimitKept, kLimit80, 1, 0},
        {"limit 40 left at 31", Kind::SpeedLimit, 40.0f, 31, kKeep, kLimitCrossed, kLimit80, 0, 1},
        {"school 20 entered at 20", Kind::School, {}, 20, kKeep, kSchoolKept, kSchool, 1, 0},
        {"school 20 entered at 21", Kind::School, {}, 21, kKeep, kSchoolCrossed, kSchool, 0, 1},
        {"school: in at 30, slows to 10", Kind::School, {}, 30, 10, kSchoolCrossed, kSchool, 0, 1},
        {"school: in at 15, speeds up to 50", Kind::School, {}, 15, 50, kSchoolKept, kSchool, 1, 0},
        {"school 30 entered at 25", Kind::School, 30.0f, 25, kKeep, kSchoolKept, kSchool, 1, 0},
        {"curve 40 left at 20", Kind::Curve, {}, 20, kKeep, "", kCurve, 1, 0},
        {"curve 40 left at 20.5", Kind::Curve, {}, 20.5f, kKeep, kCurveCrossed, kCurve, 0, 1},
        {"curve: in at 50, left at 20", Kind::Curve, {}, 50, 20, "", kCurve, 1, 0},
        {"curve 50 left at 25", Kind::Curve, 50.0f, 25, kKeep, "", kCurve, 1, 0},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* sign = nullptr;
        load([&](Scene& s) {
            sign = &volume(s, "Sign", 0, 6);
            addChecker(*sign, c);
        });
        EXPECT_TRUE(sign->getComponent<BoxCollider>()->isTrigger());
        placeCar(-8, c.enterKmh);
        driveTo(0);
        // At the centre the entry is over and the exit still to come, so the two can see different
        // speeds. The row in at 100 and left at 61 passes only if the exit speed decides.
        if (c.insideKmh != kKeep) cruise(c.insideKmh);
        driveTo(8);
        frames(3);
        // The verdicts below would prove nothing at another speed. A failure here ends the whole
        // test, so the remaining rows do not run.
        ASSERT_FLOAT_EQ(speed(), c.insideKmh != kKeep ? c.insideKmh : c.enterKmh);

        EXPECT_EQ(strip->text, c.message);
        // True for a non-empty text; for a kept curve speed the row's sign kind is not compared.
        if (*c.message) {
            EXPECT_EQ(picture(), signPicture(c.sign));
        } else {
            EXPECT_FALSE(rules->dialouge->activeSelf()); // silent: no strip at all
            EXPECT_FALSE(rules->goodJob->activeSelf());
        }
        EXPECT_EQ(rules->noOfRulesFollowed, c.followed);
        EXPECT_EQ(rules->noOfRulesUnFollowed, c.broken);

        // This pass holds the entry speed throughout. The row in at 100 and left at 61 would now
        // leave at 100 and add a broken rule if it were judged again.
        placeCar(-8, c.enterKmh); // judged once: a second pass changes nothing
        driveTo(8);
        frames(3);
        EXPECT_EQ(rules->noOfRulesFollowed, c.followed);
        EXPECT_EQ(rules->noOfRulesUnFollowed, c.broken);
    }
}

// Pedestrians carry the "Car" tag too; the sign then judges the player car's speed, not
// theirs.
TEST_F(SpeedSigns, AnyCarTaggedColliderIsJudgedByThePlayerCarsSpeed) {
    GameObject* walker = nullptr;
    load([&](Scene& s) {
        volume(s, "School", 0, 6).addComponent<SchoolSpeedLimit>();
        walker = &s.createObject("Walker");
        walker->tag = "Car";
        walker->transform.setPosition({0, 0, -5});
        walker->addComponent<RigidBody>().isKinematic = true;
        walker->addComponent<BoxCollider>().setSize({0.5f, 1, 0.5f});
    });
    placeCar(-100, 50); // far away, at 50
    // At 1.4 m/s, about 5 km/h, the walker is well under the school limit, so the broken rule can
    // only come from the car's 50.
    walker->getComponent<RigidBody>()->setVelocity({0, 0, 1.4f});
    // The 5 m take about 3.6 seconds; the frame cap only stops the loop if the walker never
    // arrives.
    for (int i = 0; i < 600 && walker->transform.position().z < 0; ++i)
        frame();
    EXPECT_EQ(strip->text, "Have Not Followed School Speed Limit");
    EXPECT_EQ(rules->noOfRulesUnFollowed, 1);
}

TEST_F(SpeedSigns, WithoutAPlayerCarTheSpeedChecksSayWhyAndJudgeNothing) {
    load([&](Scene& s) { volume(s, "Limit", 0, 6).addComponent<SpeedLimitSign>(); });
    controller->isPlayer = false;
    PlayerVehicle::setActive(nullptr);
    // 100 is above the limit, so reading this car's speed would count a broken rule.
    placeCar(-8, 100);
    driveTo(8);
    frames(3);
    EXPECT_EQ(rules->noOfRulesFollowed + rules->noOfRulesUnFollowed, 0);
    EXPECT_TRUE(log.contains("SpeedLimitSign: no player vehicle is driving"));
}

} // namespace
