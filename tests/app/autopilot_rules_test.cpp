// The autopilot as a careful pupil, in small fixture levels played by a full game: a stop
// sign, speed signs, a traffic light, a turn signal before a turn, and a car standing in
// the lane. The rule monitor's counters say whether each rule was kept.

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"
#include "physics/physics.h"
#include "play/arrow_manager.h"
#include "play/checkpoint_animate.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/mesh_renderer.h"
#include "results/win_lose_canvas.h"
#include "rules/curve_advisory_speed.h"
#include "rules/donot_block.h"
#include "rules/driving_controls.h"
#include "rules/indicator_checker.h"
#include "rules/pelmora_notification.h"
#include "rules/school_speed_limit.h"
#include "rules/speed_limit_sign.h"
#include "rules/stop_sign.h"
#include "rules/traffic_light_manager.h"
#include "rules/zebra_crossing_people.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/vehicle.h"

#include "pilot_scene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kb;

namespace {

// Plays one small parking level per test. A case sets `checkpoints`, `boxAt`, `boxYaw` and `extra`
// first, then calls load(), which builds the scene from them, starts the level and hands the car
// to the autopilot. The test then steps frames with runUntil(), reads the rule monitor while the
// level is still loaded, and ends with finished(), which waits for the result screen. Changing
// those fields after load() has no effect on the level being played.
struct RulesFixture : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    std::vector<Vec3> checkpoints{{0, 0, 20}, {0, 0, 60}};
    Vec3 boxAt{0, 0, 80};
    float boxYaw = 0;
    NeonFinish* finish = nullptr;
    std::function<void(Scene&)> extra; // the rule furniture of the case

    // The settings are reached through static calls and outlive this fixture's Game, so they are
    // put back for the next test in the process.
    ~RulesFixture() override { VehicleSettings::reset(); }
    Engine& engine() { return game.engine(); }

    // Adds a box collider that stands on the object's origin instead of being centred on it: a
    // height of 3 puts the centre at y 1.5, so it spans 0 to 3. Rule furniture keeps the default
    // trigger; pass false for a solid body such as a traffic car.
    static BoxCollider& volume(GameObject& o, Vec3 size, bool isTrigger = true) {
        auto& c = o.addComponent<BoxCollider>();
        c.setTrigger(isTrigger);
        c.setSize(size);
        c.setCenter({0, size.y * 0.5f, 0});
        return c;
    }
    static GameObject& placed(Scene& s, const char* name, Vec3 at, float yaw = 0) {
        GameObject& o = s.createObject(name);
        o.transform.setPosition(at);
        o.transform.setRotation(Quat::yaw(yaw));
        return o;
    }
    void buildLevel(Scene& s) {
        Dashboard& d = *test::buildPilotControls(s).dashboard;
        GameObject& dash = d.gameObject();
        // The same two button objects are wired twice, as Button components on the dashboard and
        // as plain objects on DrivingControls, so both sides refer to one pair of indicators.
        d.leftIndicatorButton =
            &test::pilotWidget(s, dash, "IndicatorLeft", {-100, 0}).addComponent<Button>();
        d.rightIndicatorButton =
            &test::pilotWidget(s, dash, "IndicatorRight", {100, 0}).addComponent<Button>();
        auto& indicators = dash.addComponent<DrivingControls>();
        indicators.leftIndicatorButton = &d.leftIndicatorButton->gameObject();
        indicators.rightIndicatorButton = &d.rightIndicatorButton->gameObject();

        test::buildRuleMonitor(s);

        GameObject& arrowObject = s.createObject("Arrow");
        arrowObject.addComponent<ArrowManager>();
        s.createObject("Model", &arrowObject);

        GamePlayManager& manager = test::buildPilotManager(s);

        GameObject& mission = s.createObject("Mission");
        // Inactive while it is being filled, so nothing beneath it is active in the hierarchy
        // before the checkpoints and the box are in place.
        mission.setActive(false);
        auto& route = mission.addComponent<DrivingGameplayMission>();
        manager.missions.push_back(&mission);
        route.checkpointsParent = &s.createObject("Checkpoints", &mission);
        for (std::size_t k = 0; k < checkpoints.size(); ++k) {
            GameObject& cp =
                s.createObject("Checkpoint" + std::to_string(k), route.checkpointsParent);
            cp.tag = "checkpoint";
            cp.transform.setPosition(checkpoints[k]);
            // Each checkpoint but the last is turned toward the next one, with yaw 0 along +z.
            // From (0, 0, 38) to (14, 0, 46) the step is 14 across and 8 ahead, so atan2(14, 8)
            // gives about 60 degrees. The last has no successor and keeps its default rotation.
            if (k + 1 < checkpoints.size()) {
                const Vec3 d = checkpoints[k + 1] - checkpoints[k];
                cp.transform.setRotation(Quat::yaw(std::atan2(d.x, d.z) * kRadToDeg));
            }
            auto& c = cp.addComponent<BoxCollider>();
            c.setTrigger(true);
            c.setSize({8, 2, 2});
            auto& look = cp.addComponent<checkpointAnimate>();
            look.green = &s.createObject("Green", &cp);
            look.yellow = &s.createObject("Yellow", &cp);
        }
        GameObject& zone = s.createObject("ParkingZone", &mission);
        zone.transform.setPosition(boxAt);
        route.parkingZone = &zone;
        GameObject& box = s.createObject("Box", &zone);
        // Set as a world position, because the zone above it already stands at `boxAt`; the same
        // vector used as a local offset would count the distance twice.
        box.transform.setPosition(boxAt);
        box.transform.setRotation(Quat::yaw(boxYaw));
        auto& c = box.addComponent<BoxCollider>();
        c.setTrigger(true);
        // 3 m wide and 6 m long, the length along z at yaw 0. The default box at z 80 therefore
        // reaches from 77 to 83; a `boxYaw` of 90 lays the length along x.
        c.setSize({3, 1, 6});
        finish = &box.addComponent<NeonFinish>();
        // Runs last, so a case's furniture can rely on the dashboard, the rule monitor and the
        // mission being there. A case without furniture leaves the function empty, and calling an
        // empty std::function would throw.
        if (extra) extra(s);
    }

    // The order matters: the preferences that select the mode and level are written before the
    // scene loads, the first frame lets the level start, and the continue press dismisses its
    // opening prompt. The autopilot comes last because it refuses to switch on without a player
    // car.
    void load() {
        game.prefs().setFloat(keys::Mode, 1);
        game.prefs().setFloat(keys::SelectedLevel, 0);
        engine().registerScene("Level", [this](Scene& s) { buildLevel(s); });
        ASSERT_TRUE(engine().loadSceneNow("Level"));
        game.frame();
        GamePlayManager::instance->pressContinue();
        game.frame();
        ASSERT_NE(PlayerVehicle::active(), nullptr);
        std::string error;
        ASSERT_TRUE(engine().service<AutomationAutopilot>()->setAutopilot(true, error)) << error;
    }
    Autopilot& pilot() { return *static_cast<Autopilot*>(engine().service<AutomationAutopilot>()); }
    VehicleController& car() { return *PlayerVehicle::active(); }
    PelmoraNotification& monitor() { return *PelmoraNotification::instance.get(); }
    std::string sceneName() { return engine().activeScene() ? engine().activeScene()->name() : ""; }
    // The front bumper's z, which holds only while the car heads along +z; after a turn the half
    // length no longer lies on that axis.
    float noseZ() { return car().transform().position().z + car().length * 0.5f; }

    // Frames until `done` (checked after each) or `seconds` of game time.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // Measured in unscaled time, so a pause or slow motion in the game cannot stretch the
        // wait.
        const double end = engine().clock().unscaledTime + seconds;
        while (engine().clock().unscaledTime < end) {
            game.frame();
            // `done` is asked once per frame, and also on the frame in which the level has given
            // way to another scene; its answer is then the result. A condition that may run that
            // long must not touch level objects without a guard. Leaving the level with `done`
            // still false returns false, as does running out of time.
            if (sceneName() != "Level" || done()) return sceneName() == "Level" || done();
        }
        return false;
    }
    // The level was won: the result screen shows its win panel with the level's earning.
    bool finished() {
        // The condition is never true, so this runs until the scene changes or two minutes pass;
        // the scene name checked next tells the two apart.
        runUntil([] { return false; }, 120);
        if (sceneName() != "GameOver") return false;
        // One more frame lets the result scene set up its panels before they are read.
        game.frame();
        const Win_Lose_Canvas* w = Win_Lose_Canvas::instance.get();
        return w && w->winBG->activeInHierarchy() &&
               game.prefs().getFloat(keys::LevelEarning) ==
                   float(w->gameEarning.at(0).threeStarEarning);
    }
};

TEST_F(RulesFixture, StopsInsideTheStopSignsVolumeThenGoesOn) {
    StopSign* sign = nullptr;
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "Stop", {0, 0, 35});
        volume(o, {6, 3, 6});
        sign = &o.addComponent<StopSign>();
    };
    load();
    bool stoodInside = false;
    ASSERT_TRUE(runUntil(
        [&] {
            const float z = car().transform().position().z;
            // The volume covers z 32 to 38. The car counts as standing in it when its nose is past
            // 32, its rear is still short of 38 and its speed is exactly zero, so merely slowing
            // down does not pass.
            if (car().speedKmh() == 0 && noseZ() > 32 && z - car().length * 0.5f < 38)
                stoodInside = true;
            return z > 45;
        },
        60))
        << "phase " << Autopilot::phaseName(pilot().phase()) << " at z "
        << car().transform().position().z;
    EXPECT_TRUE(stoodInside);
    EXPECT_TRUE(sign->isCarStoped);
    EXPECT_EQ(pilot().rules().stopsMade(), 1);
    // Read before finished(), because the monitor belongs to the level scene and is gone once the
    // result screen loads.
    EXPECT_EQ(monitor().noOfRulesFollowed, 1);
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 0);
    EXPECT_TRUE(finished());
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
}

// Each sign judges its own way (the limit 1.3 times over on leaving, the school zone on
// entering, the curve twice over on leaving); the open-road pace breaks every one of them.
struct SpeedSignCase {
    const char* name;
    // Attaches the sign component with its limit to an object that already carries the trigger
    // volume.
    std::function<void(GameObject&)> add;
    float highestKmh; // the most the car may show where the sign judges
};

class SpeedSigns : public RulesFixture, public ::testing::WithParamInterface<SpeedSignCase> {};

TEST_P(SpeedSigns, KeepsBelowTheSignsThreshold) {
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "Sign", {0, 0, 40});
        volume(o, {6, 3, 10});
        GetParam().add(o);
    };
    load();
    float most = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            const float z = car().transform().position().z;
            // Samples the speed for as long as some part of the car overlaps the volume at z 35 to
            // 45. That covers both the entry and the exit, so one test serves signs that judge at
            // either end.
            if (noseZ() > 35 && z - car().length * 0.5f < 45)
                most = std::max(most, car().speedKmh());
            return z > 50;
        },
        60));
    EXPECT_LE(most, GetParam().highestKmh);
    EXPECT_GT(most, 3.0f); // it did not crawl through
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 0);
    EXPECT_TRUE(finished());
}

// For the limit sign and the curve, the highest speed is the limit divided by the sign's own
// factor, so the expectation follows if the factor changes. With a factor of 1.3, a limit of 30
// leaves about 23 km/h. The school zone is held to its plain 20.
INSTANTIATE_TEST_SUITE_P(
    Signs, SpeedSigns,
    ::testing::Values(
        SpeedSignCase{"Limit30",
                      [](GameObject& o) { o.addComponent<SpeedLimitSign>().speedLimit = 30; },
                      30 / SpeedLimitSign::kSpeedFactor},
        SpeedSignCase{
            "SchoolZone20",
            [](GameObject& o) { o.addComponent<SchoolSpeedLimit>().schoolSpeedLimit = 20; }, 20},
        SpeedSignCase{
            "Curve40",
            [](GameObject& o) { o.addComponent<CurveAdvisorySpeed>().curveSpeedLimit = 40; },
            40 / CurveAdvisorySpeed::kSpeedFactor}),
    [](const auto& info) { return std::string(info.param.name); });

// The preferences outlive the level, so here the outcome is read after the result screen has
// loaded: one rule followed and none broken, where the test above looks at the live monitor.
TEST_F(RulesFixture, SpeedLimitThirtyIsCountedAsFollowed) {
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "Limit", {0, 0, 40});
        volume(o, {6, 3, 10});
        o.addComponent<SpeedLimitSign>().speedLimit = 30;
    };
    load();
    EXPECT_TRUE(finished());
    EXPECT_EQ(game.prefs().getInt(keys::RulesFollowed), 1);
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0);
}

// Adds one traffic light to the level. addLight() only stores the builder in `extra`, replacing
// what was there, so it must come before load(); `light` stays null until the scene is built.
struct LightFixture : RulesFixture {
    TrafficLightManager* light = nullptr;
    static MeshRenderer& lamp(Scene& s, GameObject& post, const char* name) {
        auto& r = s.createObject(name, &post).addComponent<MeshRenderer>();
        r.materials.push_back(Material("Housing"));
        r.materials.push_back(Material("Glass"));
        return r;
    }
    void addLight(float z) {
        // `z` is captured by value because the builder runs later, inside load(), when
        // addLight()'s parameter no longer exists.
        extra = [this, z](Scene& s) {
            GameObject& o = placed(s, "Light", {0, 0, z});
            // 4 m deep around `z`: a light at 40 has its volume from 38 to 42, which is where the
            // bounds in the red light test come from.
            volume(o, {6, 3, 4});
            light = &o.addComponent<TrafficLightManager>();
            light->halt = &placed(s, "Halt", {0, 0, z});
            light->halt->tag = "Halt";
            GameObject& post = placed(s, "Lamps", {4, 0, z});
            light->redLight = &lamp(s, post, "Red");
            light->yellowLight = &lamp(s, post, "Yellow");
            light->greenLight = &lamp(s, post, "Green");
        };
    }
};

TEST_F(LightFixture, WaitsBeforeARedLightAndGoesOnGreen) {
    addLight(40);
    load();
    // Hold the light at red by hand: the first half of red, when leaving is running it.
    light->cancelInvoke("ChangeColor");
    // With the timed colour change cancelled first, nothing moves the light on, so the colour and
    // `val` set here last for the whole wait.
    light->Red();
    light->val = 3;
    float furthestNose = 0;
    // The condition never holds, so the full 25 seconds are played and the furthest point of the
    // nose is kept. A car that crept over the line and rolled back would still be caught.
    runUntil(
        [&] {
            furthestNose = std::max(furthestNose, noseZ());
            return false;
        },
        25);
    EXPECT_LT(furthestNose, 38.0f); // never into the light's volume
    EXPECT_GT(furthestNose, 33.0f); // but up at the line
    EXPECT_EQ(car().speedKmh(), 0.0f);
    EXPECT_EQ(pilot().phase(), Autopilot::Phase::Hold);

    light->Green();
    light->val = 0;
    // The volume ends at 42, so a centre at 48 leaves room for the rear to be out too, and the
    // light has judged the crossing by then.
    ASSERT_TRUE(runUntil([&] { return car().transform().position().z > 48; }, 20));
    EXPECT_TRUE(light->isTriggerd);
    EXPECT_EQ(monitor().noOfRulesFollowed, 1);
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 0);
    EXPECT_TRUE(finished());
}

// The light left to its own cycle: wherever the car meets it in the cycle, it is never
// run. (The car reaches each light at a different point of the cycle.)
class LightCycle : public LightFixture, public ::testing::WithParamInterface<float> {};

// The parameter is the light's z, and the route moves with it: for 25 the checkpoints are at 15
// and 37 and the box at 55. Exactly one rule followed shows that the light was met and counted
// once.
TEST_P(LightCycle, IsNeverRun) {
    addLight(GetParam());
    boxAt = {0, 0, GetParam() + 30};
    checkpoints = {{0, 0, 15}, {0, 0, GetParam() + 12}};
    load();
    EXPECT_TRUE(finished());
    EXPECT_EQ(game.prefs().getInt(keys::RulesFollowed), 1);
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, LightCycle, ::testing::Values(25.0f, 32.0f, 40.0f, 47.0f, 55.0f));

TEST_F(RulesFixture, SignalsRightBeforeTheTurnAndLetsTheCheckerResetIt) {
    IndicatorChecker* checker = nullptr;
    // Straight ahead to z 38, diagonally right to (14, 46), then along +x into a box turned by 90
    // degrees. The signal volume spans z 24 to 36, so it ends before the route bends.
    checkpoints = {{0, 0, 20}, {0, 0, 38}, {14, 0, 46}, {28, 0, 46}};
    boxAt = {40, 0, 46};
    boxYaw = 90;
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "SignalRight", {0, 0, 30});
        volume(o, {6, 3, 12});
        checker = &o.addComponent<IndicatorChecker>();
        checker->currentIndicatorType = IndicatorType::RightTurn;
    };
    load();
    bool signalledBefore = false;
    ASSERT_TRUE(runUntil(
        [&] {
            // The nose must still be short of 24, where the volume begins, so a signal given only
            // after entering it does not count.
            if (noseZ() < 24 && car().indicatorState == IndicatorState::Right)
                signalledBefore = true;
            return car().transform().position().x > 10;
        },
        60))
        << "phase " << Autopilot::phaseName(pilot().phase());
    EXPECT_TRUE(signalledBefore);
    EXPECT_TRUE(checker->isTrigger);
    EXPECT_EQ(car().indicatorState, IndicatorState::Off); // reset on exit, not pressed again
    EXPECT_EQ(monitor().noOfRulesFollowed, 1);
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 0);
    EXPECT_TRUE(finished());
}

TEST_F(RulesFixture, StopsBehindAStandingTrafficCarWithoutTouchingIt) {
    GameObject* other = nullptr;
    extra = [&](Scene& s) {
        other = &placed(s, "TrafficCar", {0, 0, 35});
        other->tag = "TrafficCar";
        // Solid, unlike the rule volumes. It is 4.2 m long, so its rear bumper is 2.1 m before its
        // centre, at z 32.9; the gap below is measured from there.
        volume(*other, {1.8f, 1.5f, 4.2f}, false);
    };
    load();
    float closest = 1e9f;
    runUntil(
        [&] {
            closest = std::min(closest, (35 - 2.1f) - noseZ());
            return false;
        },
        20);
    EXPECT_GT(closest, 0.5f);
    EXPECT_LT(closest, 6.0f); // queued up behind it, not far back
    EXPECT_EQ(car().speedKmh(), 0.0f);
    // Waiting in a queue must not be taken for being stuck, which would make the car back off.
    EXPECT_EQ(pilot().stuckRecoveries(), 0);

    other->setActive(false); // it drives off
    EXPECT_TRUE(finished());
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
}

// The queue behind a standing car would end in a box that must be kept clear: the car waits
// before the box instead, and goes through once the way out is free.
TEST_F(RulesFixture, WaitsBeforeADoNotBlockBoxWhoseExitIsTaken) {
    DonotBlock* box = nullptr;
    GameObject* other = nullptr;
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "KeepClear", {0, 0, 35});
        volume(o, {6, 3, 10});
        box = &o.addComponent<DonotBlock>();
        // The keep-clear box covers z 30 to 40 and this car's rear is at 44.5 - 2.1 = 42.4. Only
        // 2.4 m is left beyond the box, too little for the player's car, so queuing up behind it
        // would mean standing in the box.
        other = &placed(s, "TrafficCar", {0, 0, 44.5f});
        other->tag = "TrafficCar";
        volume(*other, {1.8f, 1.5f, 4.2f}, false);
    };
    load();
    float furthestNose = 0;
    runUntil(
        [&] {
            furthestNose = std::max(furthestNose, noseZ());
            return false;
        },
        20);
    EXPECT_LT(furthestNose, 30.0f);
    EXPECT_GT(furthestNose, 26.0f);
    EXPECT_EQ(car().speedKmh(), 0.0f);

    other->setActive(false);
    bool stoodInBox = false;
    const Handle<DonotBlock> watched(box); // reads empty once the level is unloaded
    runUntil(
        [&] {
            if (const DonotBlock* b = watched.get()) stoodInBox = stoodInBox || b->isCarParked;
            return false;
        },
        120);
    // The run above normally ends with the scene change, so the wait inside finished() returns
    // after a single frame and only the result is judged.
    EXPECT_TRUE(finished());
    EXPECT_FALSE(stoodInBox);
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0);
}

TEST_F(RulesFixture, WaitsBeforeARaisedCrossingHaltUntilItLifts) {
    ZebraCrossingPeople* crossing = nullptr;
    extra = [&](Scene& s) {
        GameObject& o = placed(s, "Crossing", {0, 0, 40});
        o.addComponent<ZebraCrossingPeople>().people = &s.createObject("People", &o);
        crossing = o.getComponent<ZebraCrossingPeople>();
        crossing->trafficHalt = &placed(s, "Halt", {0, 0, 36});
        crossing->trafficHalt->tag = "Halt";
        // A trigger rather than a solid body, so it cannot stop the car by collision; the
        // autopilot has to hold of its own accord. At 1.5 m deep around z 36 it begins at 35.25,
        // the bound checked below.
        volume(*crossing->trafficHalt, {6, 2, 1.5f});
        crossing->trafficHalt->setActive(false);
    };
    load();
    crossing->startMoving(); // raises the halt
    float furthestNose = 0;
    runUntil(
        [&] {
            furthestNose = std::max(furthestNose, noseZ());
            return false;
        },
        20);
    EXPECT_LT(furthestNose, 35.25f);
    EXPECT_GT(furthestNose, 31.0f);
    EXPECT_EQ(pilot().phase(), Autopilot::Phase::Hold);

    crossing->trafficHalt->setActive(false); // everyone is across
    EXPECT_TRUE(finished());
}

} // namespace
