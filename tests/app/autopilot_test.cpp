// The autopilot drives small fixture levels in a full game: a route of checkpoints into a
// box, a reverse box, a car with its engine off, and a wall in the way.

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "modes/classic_parking_spot.h"
#include "modes/parking.h"
#include "modes/reverse_parking_checker.h"
#include "physics/physics.h"
#include "play/arrow_manager.h"
#include "play/checkpoint_animate.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/mesh_renderer.h"
#include "results/win_lose_canvas.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle.h"

#include "pilot_scene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kb;

namespace {

// Describes one level to buildLevel(). The defaults give a forward box at z 60 with an arrow, so a
// case names only what differs.
struct Level {
    std::vector<float> checkpointsZ;   // checkpoints on the x = 0 line
    bool reverseBox = false;           // the box may only be entered rear first
    bool arrow = true;                 // the scene has a navigation arrow
    float boxZ = 60;                   // the box centre, on the x = 0 line, 3 x 6 m
    std::function<void(Scene&)> extra; // more scene content (a wall)
};

Level route(std::vector<float> checkpointsZ) {
    Level l;
    l.checkpointsZ = std::move(checkpointsZ);
    return l;
}

// One checkpoint at z 8 and then the box. With z 30 that leaves 22 m between the last checkpoint
// and the box centre for turning round and backing in.
Level reverseBoxAt(float z) {
    Level l = route({8});
    l.reverseBox = true;
    l.boxZ = z;
    return l;
}

struct AutopilotFixture : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    ClassicParkingSpot* spot = nullptr;
    GameObject* gate = nullptr;
    bool dashboard = true;

    // Some cases choose another controller in the shared vehicle settings; this takes the choice
    // back.
    ~AutopilotFixture() override { VehicleSettings::reset(); }

    Engine& engine() { return game.engine(); }

    static BoxCollider& trigger(GameObject& o, Vec3 size) {
        auto& c = o.addComponent<BoxCollider>();
        c.setTrigger(true);
        c.setSize(size);
        return c;
    }
    static GameObject& painted(Scene& s, GameObject& parent, const char* name) {
        GameObject& o = s.createObject(name, &parent);
        o.addComponent<MeshRenderer>().materials.push_back(Material("Plain"));
        return o;
    }
    void buildControls(Scene& s) { test::buildPilotControls(s, dashboard); }

    void buildLevel(Scene& s, const Level& level) {
        buildControls(s);
        test::buildRuleMonitor(s);

        if (level.arrow) {
            GameObject& arrowObject = s.createObject("Arrow");
            arrowObject.addComponent<ArrowManager>();
            s.createObject("Model", &arrowObject);
        }

        GamePlayManager& manager = test::buildPilotManager(s);

        GameObject& mission = s.createObject("Mission");
        // Built inactive and reached through the manager's list, so its parts are put together
        // before the level is under way.
        mission.setActive(false);
        auto& route = mission.addComponent<DrivingGameplayMission>();
        manager.missions.push_back(&mission);
        route.checkpointsParent = &s.createObject("Checkpoints", &mission);
        for (std::size_t k = 0; k < level.checkpointsZ.size(); ++k) {
            GameObject& cp =
                s.createObject("Checkpoint" + std::to_string(k), route.checkpointsParent);
            cp.tag = "checkpoint";
            cp.transform.setPosition({0, 0, level.checkpointsZ[k]});
            trigger(cp, {8, 2, 2});
            auto& look = cp.addComponent<checkpointAnimate>();
            look.green = &s.createObject("Green", &cp);
            look.yellow = &s.createObject("Yellow", &cp);
        }
        GameObject& zone = s.createObject("ParkingZone", &mission);
        route.parkingZone = &zone;
        auto& parking = zone.addComponent<Parking>();
        GameObject& box = s.createObject("Box", &zone);
        box.transform.setPosition({0, 0, level.boxZ});
        trigger(box, {3, 1, 6});
        spot = &box.addComponent<ClassicParkingSpot>();
        spot->arrow = &painted(s, box, "PaintedArrow");
        spot->square = &painted(s, box, "PaintedSquare");
        spot->animateArrow = &s.createObject("Pointer", &box);
        if (level.reverseBox) {
            spot->isReverseParkingSpot = true;
            gate = &s.createObject("Gate", &box);
            // The box is 6 m long, so its mouth is at local z -3. The gate is 1 m deep around -4
            // and covers -4.5 to -3.5, just outside the mouth: with the box at z 30 that is z 25.5
            // to 26.5, and a car coming in passes it first.
            gate->transform.setLocalPosition({0, 0, -4}); // the mouth faces the start
            trigger(*gate, {3, 1, 1});
            gate->addComponent<ReverseParkingChecker>();
            // The gate starts switched off; the parking spot is given the reference through which
            // it can be reached.
            gate->setActive(false);
            spot->reverseParkingCheckingCollider = gate;
        }
        parking.parkingSpot.push_back(&box);
        // Runs last, so the added content can count on the controls, the manager and the mission
        // being there.
        if (level.extra) level.extra(s);
    }

    void load(const Level& level, float mode = 1) {
        game.prefs().setFloat(keys::Mode, mode);
        game.prefs().setFloat(keys::SelectedLevel, 0);
        // The lambda keeps its own copy of the level. Variables that level.extra captures by
        // reference are written during loadSceneNow(), so the caller can use them as soon as
        // load() returns.
        engine().registerScene("Level", [this, level](Scene& s) { buildLevel(s, level); });
        ASSERT_TRUE(engine().loadSceneNow("Level"));
        game.frame(); // starts: the car is spawned
        // Only the parking mode is sent on with the continue button; the frame after it lets the
        // press take effect before the car is asked for.
        if (mode == 1) GamePlayManager::instance->pressContinue();
        game.frame();
        ASSERT_NE(PlayerVehicle::active(), nullptr);
    }

    // Goes through the automation interface and requires success, so a refusal shows its reason in
    // the test output.
    void autopilot(bool on) {
        auto* pilot = engine().service<AutomationAutopilot>();
        ASSERT_NE(pilot, nullptr);
        std::string error;
        ASSERT_TRUE(pilot->setAutopilot(on, error)) << error;
    }
    Autopilot& pilot() { return *static_cast<Autopilot*>(engine().service<AutomationAutopilot>()); }

    std::string sceneName() { return engine().activeScene() ? engine().activeScene()->name() : ""; }
    // Runs frames until `done` or `seconds` of unscaled time; returns whether done.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double end = engine().clock().unscaledTime + seconds;
        while (engine().clock().unscaledTime < end) {
            game.frame();
            if (done()) return true;
        }
        return false;
    }
    Vec3 carPosition() { return PlayerVehicle::active()->transform().position(); }
    // The result screen a won level 1 leads to: the win panel, its earning fixed, not paid.
    void expectWonResultScreen() {
        game.frame();
        ASSERT_TRUE(Win_Lose_Canvas::instance);
        const Win_Lose_Canvas& w = *Win_Lose_Canvas::instance;
        EXPECT_TRUE(w.winBG->activeInHierarchy());
        EXPECT_EQ(w.nextLevel->getComponent<Text>()->text, "Lvl 1");
        EXPECT_EQ(w.TotalEarningInLevel, float(w.gameEarning.at(0).threeStarEarning));
        EXPECT_EQ(game.prefs().getFloat(keys::TotalEarning), 0);
    }
};

// The route and the box, on every controller a player can choose.
struct ControllerCase {
    int type;
    const char* name;
};

class AutopilotOnController : public AutopilotFixture,
                              public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(AutopilotOnController, DrivesThroughBothCheckpointsIntoTheBoxAndCompletesTheLevel) {
    VehicleSettings::get().mobileControllerType = GetParam().type;
    load(route({20, 40}));
    auto* route = DrivingGameplayMission::instance.get();
    autopilot(true);

    ASSERT_TRUE(runUntil([&] { return route->currentCheckpoint == 2; }, 40))
        << "at checkpoint " << route->currentCheckpoint << ", phase "
        << Autopilot::phaseName(pilot().phase());
    ASSERT_TRUE(runUntil([&] { return spot->inside; }, 40))
        << "phase " << Autopilot::phaseName(pilot().phase()) << ", car at z " << carPosition().z;
    // While the bar runs nothing is held: gas and steering let go at once, a held brake
    // once the car stands (its release would undo the box's damping while it rolls).
    game.frame();
    auto* controls = MobileControls::instance.get();
    EXPECT_FALSE(controls->gas->pressed);
    EXPECT_EQ(controls->steerInput(), 0.0f);
    EXPECT_EQ(pilot().phase(), Autopilot::Phase::Parked);
    const VehicleController& car = *PlayerVehicle::active();
    ASSERT_TRUE(runUntil([&] { return !controls->brake->pressed; }, 3));
    EXPECT_EQ(car.speedKmh(), 0.0f);

    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameOver"; }, 30));
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
    expectWonResultScreen();
    EXPECT_EQ(pilot().stuckRecoveries(), 0);
    EXPECT_GT(engine().clock().unscaledTime, 8.0); // 60 m at lesson pace, a bar, a finish
}

INSTANTIATE_TEST_SUITE_P(Controllers, AutopilotOnController,
                         ::testing::Values(ControllerCase{0, "Buttons"},
                                           ControllerCase{2, "SteeringWheel"},
                                           ControllerCase{3, "Joystick"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A traffic car about to cross the route at a junction has the crossing: the car stands
// short of it until the traffic car is through, then drives on to the box; the two are
// never in the crossing at once.
TEST_F(AutopilotFixture, GivesWayAtACrossingToATrafficCarThenDrivesOn) {
    TrafficSpawner* traffic = nullptr;
    Level level = route({8, 35});
    level.extra = [&traffic](Scene& s) {
        GameObject& o = s.createObject("Traffic");
        traffic = &o.addComponent<TrafficSpawner>();
        // No traffic of the spawner's own: the car added by hand is the only one, which keeps the
        // meeting at the junction repeatable.
        traffic->carCount = 0;
        // The junction has a radius of 8 m around z 20, so it takes up z 12 to 28 of the route,
        // between the checkpoints at 8 and 35. The two lanes lead across it along x and are linked
        // into one path.
        traffic->network.addJunction({0, 0, 20}, 8);
        const int in = traffic->network.addLane({{-80, 0, 20}, {-6.5f, 0, 20}}, 30);
        const int out = traffic->network.addLane({{6.5f, 0, 20}, {80, 0, 20}}, 30);
        traffic->network.link(in, out);
    };
    load(level);
    ASSERT_NE(traffic, nullptr);
    // From rest 5 m short of the crossing: it is in it when the car gets there.
    Handle<TrafficCar> crossing = traffic->addCar(0, 67);
    ASSERT_TRUE(crossing);
    autopilot(true);

    const Vec3 centre{0, 0, 20};
    bool held = false, bothIn = false;
    const bool won = runUntil(
        [&] {
            // The scene is tested first, because the player car and the traffic car are gone once
            // the result screen is loaded.
            if (sceneName() == "GameOver") return true;
            held = held || pilot().phase() == Autopilot::Phase::Hold;
            const Vec3 car = carPosition(), other = crossing->transform().position();
            // Heights are set to zero so that the distance is measured on the ground, and 8 is the
            // junction's own radius. Both flags are kept once set, since either state may last
            // only a few frames.
            bothIn = bothIn || (distance(Vec3{car.x, 0, car.z}, centre) < 8 &&
                                distance(Vec3{other.x, 0, other.z}, centre) < 8);
            return false;
        },
        60);
    ASSERT_TRUE(won) << "phase " << Autopilot::phaseName(pilot().phase());
    EXPECT_TRUE(held);
    EXPECT_FALSE(bothIn);
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
    EXPECT_EQ(pilot().stuckRecoveries(), 0);
}

// The box may only be entered rear first, so the car has to turn round before it parks.
TEST_F(AutopilotFixture, BacksIntoAReverseBoxRearFirst) {
    load(reverseBoxAt(30));
    auto* rules = PelmoraNotification::instance.get();
    autopilot(true);
    bool backedIn = false;
    ASSERT_TRUE(runUntil(
        [&] {
            // Backing in is over by the time the car is parked, so the phase is recorded on the
            // way.
            backedIn = backedIn || pilot().phase() == Autopilot::Phase::BackIn;
            return spot->inside;
        },
        90))
        << "phase " << Autopilot::phaseName(pilot().phase()) << ", car at " << carPosition().x
        << ", " << carPosition().z;
    EXPECT_TRUE(backedIn);
    EXPECT_EQ(rules->noOfRulesUnFollowed, 0); // the gate saw the rear first
    // The gate's collider is off after the car has come through, so it cannot judge the same
    // parking twice.
    EXPECT_FALSE(gate->getComponent<BoxCollider>()->enabled());
    // Parked facing out of the box: nose toward the mouth (-z).
    EXPECT_LT(PlayerVehicle::active()->transform().forward().z, -0.9f);
    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameOver"; }, 30));
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
    expectWonResultScreen();
}

// Without an arrow target the car makes for the nearest box that can still be completed:
// here a box with its volume switched off is nearer, and one further on is not.
TEST_F(AutopilotFixture, WithoutAnArrowTargetDrivesToTheNearestEnabledBox) {
    ClassicParkingSpot* closed = nullptr;
    ClassicParkingSpot* open = nullptr;
    ClassicParkingSpot* far = nullptr;
    // The checkpoint at z 200 lies far beyond the boxes, and with no arrow in the scene the
    // autopilot has to pick a target for itself.
    Level level = route({200});
    level.arrow = false;
    level.extra = [&](Scene& s) {
        auto box = [&](const char* name, Vec3 at, bool enabled) {
            GameObject& o = s.createObject(name);
            o.transform.setPosition(at);
            // Only the collider is switched off; the object and its parking spot stay active, so
            // the autopilot has to look at the volume itself to leave this box out.
            trigger(o, {3, 1, 6}).setEnabled(enabled);
            return &o.addComponent<ClassicParkingSpot>();
        };
        closed = box("ClosedBox", {0, 0, 15}, false);
        // Measured from the origin, this box is about 31.6 m away and the far one about 60.8 m.
        // The closed box at 15 m would win if its state were not looked at.
        open = box("OpenBox", {-10, 0, 30}, true);
        far = box("FarBox", {10, 0, 60}, true);
    };
    load(level);
    autopilot(true);
    // Any of the three boxes ends the wait, so a wrong choice shows up at once in the checks below
    // and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return open->inside || far->inside || closed->inside; }, 40))
        << "phase " << Autopilot::phaseName(pilot().phase()) << ", car at " << carPosition().x
        << ", " << carPosition().z;
    EXPECT_TRUE(open->inside);
    EXPECT_FALSE(far->inside);
    EXPECT_FALSE(closed->inside);
}

TEST_F(AutopilotFixture, PressesEngineStartBeforeDriving) {
    load(route({20}));
    VehicleController* car = PlayerVehicle::active();
    // Makes sure the engine is off to begin with; otherwise the wait below would be met without a
    // press.
    ASSERT_FALSE(car->engineRunning());
    int taps = 0;
    // Counts presses of the real button. This shows that the engine was started the way a player
    // does it, and with a single press.
    Dashboard::instance->engineStartButton->onClick.addListener([&] { ++taps; });
    autopilot(true);
    ASSERT_TRUE(runUntil([&] { return car->engineRunning(); }, 2));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(runUntil([&] { return carPosition().z > 5; }, 10));
}

TEST_F(AutopilotFixture, WithoutADashboardTheEngineStaysOffAndTheCarWaits) {
    // Set before load(), since the controls are built with the scene.
    dashboard = false;
    load(route({20}));
    autopilot(true);
    // Nothing is expected to happen, so the case lets three seconds pass and then looks at the
    // state. Without a start button the autopilot remains in its first phase and says why in the
    // log.
    runUntil([] { return false; }, 3);
    EXPECT_FALSE(PlayerVehicle::active()->engineRunning());
    EXPECT_EQ(pilot().phase(), Autopilot::Phase::StartEngine);
    EXPECT_TRUE(log.contains("no dashboard"));
}

TEST_F(AutopilotFixture, StuckAgainstAWallBacksOffAndTriesAgain) {
    Level level = route({40});
    level.extra = [](Scene& s) {
        GameObject& wall = s.createObject("Wall");
        wall.transform.setPosition({0, 0, 15});
        wall.addComponent<BoxCollider>().setSize({12, 2, 1});
    };
    load(level);
    autopilot(true);
    ASSERT_TRUE(runUntil([&] { return pilot().stuckRecoveries() > 0; }, 20));
    const float atWall = carPosition().z;
    float least = atWall;
    runUntil(
        [&] {
            least = std::min(least, carPosition().z);
            return false;
        },
        1.5);
    EXPECT_LT(least, atWall - 0.5f); // it backed off
    // ... and then drives at the wall again.
    ASSERT_TRUE(runUntil([&] { return PlayerVehicle::active()->direction() == 1; }, 3));
}

TEST_F(AutopilotFixture, OffLetsGoOfEverythingAndOnNeedsADrivingScene) {
    load(route({20}));
    autopilot(true);
    // Drives a little first, so that the gas pedal is held when the autopilot is switched off;
    // otherwise the release below would prove nothing.
    runUntil([&] { return carPosition().z > 3; }, 10);
    auto* controls = MobileControls::instance.get();
    ASSERT_TRUE(controls->gas->pressed);
    autopilot(false);
    EXPECT_FALSE(controls->gas->pressed);
    EXPECT_EQ(pilot().phase(), Autopilot::Phase::Off);

    engine().loadEmptyScene("Menu");
    std::string error;
    // The autopilot belongs to the engine, not to the scene, so it can still be asked here. With
    // no car to drive it refuses and gives the reason.
    EXPECT_FALSE(pilot().setAutopilot(true, error));
    EXPECT_NE(error.find("no player car"), std::string::npos) << error;
}

} // namespace
