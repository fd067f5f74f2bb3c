// Whole levels through the scenes' own wiring: the car is put, step by step, where a
// driver would take it (the physics world reports the contacts), and the level must run
// from its first checkpoint to the result scene. This is what the autopilot will drive.

#include "rules/driving_controls.h"
#include "rules/tutorial_manager.h"
#include "scene_run.h"

#include "modes/classic_parking_spot.h"
#include "modes/parking.h"
#include "play/arrow_manager.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "rules/pelmora_notification.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace kb;

namespace {

struct Playthrough : test::SceneRun {
    GameObject* car() { return &PlayerVehicle::active()->gameObject(); }

    // Moves the car to `to` in small steps, facing `yaw`, one step a frame, so that the
    // volumes on the way see it arrive as a car would.
    void driveTo(Vec3 to, float yaw, float stepMetres = 0.1f) {
        Transform& t = car()->transform;
        const Vec3 from = t.position();
        const int steps = std::max(1, int(distance(from, to) / stepMetres));
        for (int k = 1; k <= steps; ++k) {
            t.setPosition(lerp(from, to, float(k) / float(steps)));
            t.setRotation(Quat::yaw(yaw));
            if (auto* body = PlayerVehicle::active()->rigidBody()) body->setVelocity({});
            frame();
        }
    }
    Vec3 target() const { return ArrowManager::instance->currentTargetPosition(); }
};

// These drivers follow the arrow and nothing else; the town's AI traffic (which a player,
// and the autopilot, watch out for) is parked so that only the route is under test.
void parkTraffic() {
    if (GamePlayManager::instance && GamePlayManager::instance->trafficSpawner)
        GamePlayManager::instance->trafficSpawner->setActive(false);
}

TEST_F(Playthrough, DayLevelOneFollowsTheArrowToTheResult) {
    play("Day", 0, 0);
    frame();
    parkTraffic();
    DrivingGameplayMission& route = *DrivingGameplayMission::instance;
    const int checkpoints = route.checkpointsParent->childCount();
    ASSERT_GE(checkpoints, 1);
    for (int k = 0; k < checkpoints; ++k) {
        SCOPED_TRACE(k);
        const Transform& cp = route.checkpointsParent->child(k)->transform;
        EXPECT_EQ(ArrowManager::instance->currentTarget, &cp);
        driveTo(target(), cp.rotation().yawDegrees());
        frame();
        EXPECT_EQ(route.currentCheckpoint, k + 1);
    }
    ASSERT_TRUE(route.parkingZone->activeSelf());
    EXPECT_EQ(ArrowManager::instance->currentTarget, &route.parkingZone->transform);
    driveTo(target(), route.parkingZone->transform.rotation().yawDegrees());
    // Fill bar, finish glide, then the result scene.
    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameOver"; }, 20)) << log.text();
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    EXPECT_EQ(store->getFloat(keys::CarHit), 4);
}

TEST_F(Playthrough, ParkingLevelTwoParksThreeBoxesThenBacksIntoTheLast) {
    play("Car_Parking", 1, 1);
    frame();
    GamePlayManager::instance->pressContinue();
    frame();
    DrivingGameplayMission& route = *DrivingGameplayMission::instance;
    driveTo(target(), 0);
    frame();
    ASSERT_TRUE(route.parkingZone->activeSelf());
    ASSERT_TRUE(Parking::instance);
    Parking& sequence = *Parking::instance;

    for (int box = 0; box < sequence.spotCount(); ++box) {
        SCOPED_TRACE(box);
        GameObject& spotObject = *sequence.parkingSpot[std::size_t(box)];
        EXPECT_EQ(distance(target(), spotObject.transform.position()) < 0.01f, true);
        const Vec3 centre = spotObject.transform.position();
        const float yaw = spotObject.transform.rotation().yawDegrees();
        const Vec3 axis = spotObject.transform.forward();
        if (spotObject.getComponent<ClassicParkingSpot>()->isReverseParkingSpot) {
            // Past the box in the lane, over onto its axis beyond the entry, then
            // straight back in.
            const Vec3 lane = car()->transform.position();
            driveTo({lane.x, 0, centre.z + 12}, yaw, 1.0f);
            driveTo(centre + axis * 9.0f, yaw, 1.0f);
            driveTo(centre, yaw, 0.05f);
        } else {
            driveTo(centre - axis * 6.0f, yaw, 1.0f);
            driveTo(centre, yaw, 0.1f);
        }
        if (box + 1 < sequence.spotCount()) {
            ASSERT_TRUE(runUntil([&] { return sequence.currentSpot == box + 1; }, 10));
        }
    }
    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameOver"; }, 20)) << log.text();
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    EXPECT_EQ(store->getInt(keys::RulesNotFollowed), 0); // the reverse box was entered backwards
}

TEST_F(Playthrough, ReverseBoxEnteredNoseFirstIsABrokenRule) {
    play("Car_Parking", 1, 1);
    frame();
    GamePlayManager::instance->pressContinue();
    driveTo(target(), 0);
    Parking& sequence = *Parking::instance;
    GameObject& reverse = *sequence.parkingSpot.back();
    // The gate stands on the box's front edge: driving in forwards from there meets it
    // with the nose.
    const Vec3 centre = reverse.transform.position();
    driveTo(centre + Vec3{0, 0, 12}, 180, 1.0f);
    driveTo(centre, 180, 0.05f);
    frame();
    EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, 1);
}

TEST_F(Playthrough, ParkingLevelThreeEndsInItsNeonBox) {
    play("Airport", 1, 2);
    frame();
    GamePlayManager::instance->pressContinue();
    driveTo(target(), 0);
    frame();
    ASSERT_TRUE(Parking::instance);
    Parking& sequence = *Parking::instance;
    for (int box = 0; box < sequence.spotCount(); ++box) {
        SCOPED_TRACE(box);
        const Transform& t = sequence.parkingSpot[std::size_t(box)]->transform;
        driveTo(t.position() - t.forward() * 6.0f, t.rotation().yawDegrees(), 1.0f);
        driveTo(t.position(), t.rotation().yawDegrees(), 0.1f);
        if (box + 1 < sequence.spotCount()) {
            ASSERT_TRUE(runUntil([&] { return sequence.currentSpot == box + 1; }, 10));
        }
    }
    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameOver"; }, 20)) << log.text();
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
}

// A plain pursuit of the arrow's target with real driving: gas up to a modest speed,
// steering toward the target. Forward levels must be drivable like this from start to
// result; the route's checkpoints keep it clear of the buildings at the corners.
struct ArrowDriving : test::SceneRun, ::testing::WithParamInterface<std::tuple<const char*, int>> {
    bool driveToResult(double limitSeconds) {
        VehicleController& car = *PlayerVehicle::active();
        car.startEngine();
        car.externalInput = true;
        return runUntil(
            [&] {
                if (sceneName() == "GameOver") return true;
                // A sign guide is up: a tap of the brake closes it, as a player's would.
                if (TutorialManager* guide = TutorialManager::instance.get();
                    guide && guide->isGuideDialougeOn && DrivingControls::instance) {
                    DrivingControls::instance->BrakeMassDown();
                    DrivingControls::instance->BrakeMassUp();
                }
                const Vec3 to =
                    ArrowManager::instance->currentTargetPosition() - car.transform().position();
                const Vec3 local = car.transform().inverseTransformDirection(to);
                const float angle = std::atan2(local.x, local.z) * kRadToDeg;
                car.input.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
                const float wanted = std::abs(angle) > 20 ? 12.0f : 25.0f;
                car.input.throttle = car.speedKmh() < wanted ? 1.0f : 0.0f;
                car.input.brake = car.speedKmh() > wanted + 8 ? 1.0f : 0.0f;
                return false;
            },
            limitSeconds);
    }
};

TEST_P(ArrowDriving, FollowingTheArrowCompletesTheLevel) {
    const auto [scene, level] = GetParam();
    const float mode = std::string(scene) == "Day" ? 0.0f : 1.0f;
    play(scene, mode, level);
    frame();
    parkTraffic();
    if (mode == 1) GamePlayManager::instance->pressContinue();
    ASSERT_TRUE(driveToResult(90))
        << "stopped at " << PlayerVehicle::active()->transform().position().x << ", "
        << PlayerVehicle::active()->transform().position().z;
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    EXPECT_EQ(store->getFloat(keys::CarHit), 4); // no knocks on the way
}

INSTANTIATE_TEST_SUITE_P(Levels, ArrowDriving,
                         ::testing::Values(std::make_tuple("Day", 0), std::make_tuple("Day", 1),
                                           std::make_tuple("Day", 2), std::make_tuple("Day", 3),
                                           std::make_tuple("Car_Parking", 0),
                                           std::make_tuple("Airport", 0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
