// The gameplay scenes as their behaviours expect them: each goes live with one gameplay
// manager, its missions and start points, the car templates and the scene objects the
// level-play behaviours reach through their shared instances; the parking boxes stand in
// their level's order under their sequence manager; every car template drives.

#include "scene_run.h"

#include "audio/audio_source.h"
#include "data/car_data.h"
#include "data/level_catalogue.h"
#include "menus/setting_manager.h"
#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"
#include "modes/parking_cutscene_manager.h"
#include "modes/reverse_parking_checker.h"
#include "physics/box_collider.h"
#include "play/arrow_manager.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "render/scene_lighting.h"
#include "rules/pelmora_notification.h"
#include "ui/image.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/engine_sound.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>

using namespace kb;

namespace {

// One parameter row: the scene to load and the mode number play() selects with it. The mode also
// picks the expectations: 1 and 3 wait for continue, 0 starts with the driving display up.
struct GameplayScene {
    const char* scene;
    float mode;
};

class EveryGameplayScene : public test::SceneRun,
                           public ::testing::WithParamInterface<GameplayScene> {};

// Gives the index of the first root object with this name, or -1 when no root has it. Root order
// matters because the test below compares two of these indices.
int rootIndex(const Scene& s, std::string_view name) {
    const auto& roots = s.roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i]->name == name) return int(i);
    return -1;
}

TEST_P(EveryGameplayScene, GoesLiveWithItsManagerMissionsCarAndDisplay) {
    const GameplayScene p = GetParam();
    // Level index 0 is what the missions[0] and spawnPos[0] checks further down rest on.
    play(p.scene, p.mode, 0);
    frame();
    const Scene& s = *engine.activeScene();

    // ASSERT stops the test here if the manager is absent, because the next line dereferences the
    // instance.
    ASSERT_TRUE(GamePlayManager::instance);
    GamePlayManager& gm = *GamePlayManager::instance;
    EXPECT_EQ(&gm.gameObject(), s.find("Canvas"));
    // The lower bound keeps the equality checks below from passing on empty lists. Missions and
    // start points must match in number because both are indexed by the level.
    EXPECT_GE(gm.missions.size(), 3u);
    EXPECT_EQ(int(gm.missions.size()), levelCount(p.scene));
    EXPECT_EQ(gm.spawnPos.size(), gm.missions.size());
    EXPECT_EQ(gm.cars.size(), 6u);

    // Only the selected mission runs, and the arrow already aimed at its first checkpoint
    // when it started: the arrow is created before the missions.
    EXPECT_LT(rootIndex(s, "NavigationArrow"), rootIndex(s, "Missions"));
    EXPECT_EQ(gm.currentMission, gm.missions[0]);
    for (std::size_t i = 0; i < gm.missions.size(); ++i)
        EXPECT_EQ(gm.missions[i]->activeSelf(), i == 0) << "mission " << i;
    ASSERT_TRUE(ArrowManager::instance);
    ASSERT_TRUE(DrivingGameplayMission::instance);
    // Pointers are compared, so the arrow must aim at the checkpoint's own transform; another
    // object at the same position would fail.
    EXPECT_EQ(ArrowManager::instance->currentTarget,
              &DrivingGameplayMission::instance->checkpointsParent->child(0)->transform);

    // The player car, at the level's start point, with its contact handling.
    ASSERT_NE(gm.playerCar, nullptr);
    VehicleController* car = PlayerVehicle::active();
    ASSERT_NE(car, nullptr);
    // The manager and PlayerVehicle each hold their own way to the car; both must lead to the same
    // object.
    EXPECT_EQ(&car->gameObject(), gm.playerCar);
    // Position and heading are compared with small tolerances because reading yaw back from a
    // rotation rounds. Pitch and roll are not compared.
    EXPECT_LT(distance(gm.playerCar->transform.position(), gm.spawnPos[0]->position()), 0.01f);
    EXPECT_NEAR(gm.playerCar->transform.rotation().yawDegrees(),
                gm.spawnPos[0]->rotation().yawDegrees(), 0.1f);
    ASSERT_TRUE(TriggeringManager::instance);
    EXPECT_EQ(&TriggeringManager::instance->gameObject(), gm.playerCar);
    // 4 is the value of an untouched car; the playthrough tests expect the same 4 in CarHit after
    // a run without knocks.
    EXPECT_EQ(TriggeringManager::instance->carHealth, 4);
    ASSERT_NE(TriggeringManager::instance->camLerpPostion, nullptr);
    EXPECT_GT(TriggeringManager::instance->camLerpPostion->childCount(), 0);
    ASSERT_NE(TriggeringManager::instance->reverseParkingCollider, nullptr);
    EXPECT_EQ(TriggeringManager::instance->reverseParkingCollider->tag, "ReverseCollider");

    // What the other behaviours reach through their shared instances.
    EXPECT_TRUE(Dashboard::instance);
    EXPECT_TRUE(SettingManager::instance);
    EXPECT_TRUE(PelmoraNotification::instance);
    EXPECT_TRUE(CamLerp::instance);
    EXPECT_EQ(gm.camLerp, CamLerp::instance.get());
    EXPECT_TRUE(CamAnimationClassicParking::instance);
    ASSERT_NE(gm.parkingBar, nullptr);
    EXPECT_NE(gm.parkingBar->gameObject().child(0), nullptr); // the fill
    ASSERT_NE(gm.parkingCount, nullptr);
    // Parking and licence levels wait for continue with the driving display hidden.
    const bool waits = p.mode == 1 || p.mode == 3;
    // In Car_Parking (mode 1) waits is true, so the count, the panel and the cutscene manager must
    // be there and the buttons hidden. In Day (mode 0) all four expectations flip.
    EXPECT_EQ(gm.parkingCount->activeSelf(), waits);
    ASSERT_NE(gm.pressToContinuePanel, nullptr);
    EXPECT_EQ(gm.pressToContinuePanel->activeSelf(), waits);
    EXPECT_EQ(Dashboard::instance->controllerButtons->activeSelf(), !waits);
    // The shared instance is a handle, so bool() reduces it to present or absent before it is
    // compared with waits.
    EXPECT_EQ(bool(ParkingCutsceneManager::instance), waits);
    if (waits) {
        // Stands in for the player's press of continue. One frame later the buttons found hidden
        // above must be showing.
        gm.pressContinue();
        frame();
        EXPECT_TRUE(Dashboard::instance->controllerButtons->activeSelf());
        EXPECT_TRUE(MobileControls::instance);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_P(EveryGameplayScene, EveryLevelStartsItsOwnMission) {
    const GameplayScene p = GetParam();
    for (int level = 0; level < levelCount(p.scene); ++level) {
        SCOPED_TRACE(level);
        // Every pass loads the scene again with the next level selected, so the manager is fetched
        // anew below; a reference kept from the previous pass would belong to the scene just left.
        play(p.scene, p.mode, level);
        frame();
        GamePlayManager& gm = *GamePlayManager::instance;
        EXPECT_EQ(gm.currentMissionID, level);
        // Indexing by level stays in range because the loop ends at levelCount, which the test
        // above ties to the sizes of both missions and spawnPos.
        EXPECT_TRUE(gm.missions[std::size_t(level)]->activeSelf());
        EXPECT_LT(distance(gm.playerCar->transform.position(),
                           gm.spawnPos[std::size_t(level)]->position()),
                  0.01f);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryGameplayScene,
                         ::testing::Values(GameplayScene{"Day", 0}, GameplayScene{"Car_Parking", 1},
                                           GameplayScene{"Airport", 1},
                                           GameplayScene{"License Mode", 3}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "License Mode" becomes "License_Mode". The
                             // names must also be unique, which the scene gives and the mode would
                             // not: two rows have mode 1.
                             std::string name = info.param.scene;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// ---------------------------------------------------------------------------------

enum class Box { Neon, Classic, Reverse };

// What one parking level must contain. With sequence false the test looks for a single neon box
// directly under the zone and does not read boxes.
struct ParkingLevel {
    int level;
    bool sequence; // boxes under a Parking manager
    // Order counts: entry i is compared with parkingSpot[i], so level 1 needs its reverse box at
    // index 3, after three classic ones.
    std::vector<Box> boxes;
};

// Levels are zero-based indices, so the row with level 1 describes the second level. One table
// serves both parking scenes, which must share their level list.
const ParkingLevel kParkingLevels[] = {
    {0, false, {Box::Neon}},
    {1, true, {Box::Classic, Box::Classic, Box::Classic, Box::Reverse}},
    {2, true, {Box::Classic, Box::Classic, Box::Neon}},
};

class ParkingScenes : public test::SceneRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ParkingScenes, BoxesStandInTheirLevelsOrderUnderTheirSequence) {
    for (const ParkingLevel& want : kParkingLevels) {
        SCOPED_TRACE("level " + std::to_string(want.level));
        play(GetParam(), 1, want.level);
        // The search starts at the current mission, so a zone belonging to another level's mission
        // cannot be picked up by mistake.
        GameObject* zone = GamePlayManager::instance->currentMission->find("ParkingZone");
        ASSERT_NE(zone, nullptr);
        EXPECT_FALSE(zone->activeSelf()); // until the last checkpoint is passed
        GameObject* sequenceObject = zone->find("Parking");
        // Checks both directions: a level without a sequence must not have the object, and a level
        // with one must, which lets the code below dereference it.
        ASSERT_EQ(sequenceObject != nullptr, want.sequence);
        if (!want.sequence) {
            ASSERT_EQ(zone->childCount(), 1);
            auto* neon = zone->child(0)->getComponent<NeonFinish>();
            ASSERT_NE(neon, nullptr);
            EXPECT_EQ(zone->child(0)->child(0)->name, "ParkHere");
            // With no sequence to switch it on later, a lone box must have its collider enabled
            // from the start, unlike the boxes of a sequence below.
            EXPECT_TRUE(zone->child(0)->getComponent<BoxCollider>()->enabled());
            continue;
        }
        Parking* sequence = sequenceObject->getComponent<Parking>();
        ASSERT_NE(sequence, nullptr);
        // The sizes must agree before the loop, which runs over the wanted boxes but indexes
        // parkingSpot.
        ASSERT_EQ(sequence->parkingSpot.size(), want.boxes.size());
        for (std::size_t i = 0; i < want.boxes.size(); ++i) {
            SCOPED_TRACE("box " + std::to_string(i));
            GameObject* box = sequence->parkingSpot[i];
            // parkingSpot only refers to boxes; the parent check proves that they stand under this
            // very sequence.
            EXPECT_EQ(box->parent(), sequenceObject);
            EXPECT_FALSE(box->getComponent<BoxCollider>()->enabled()); // until it is the target
            auto* spot = box->getComponent<ClassicParkingSpot>();
            ASSERT_NE(spot, nullptr);
            EXPECT_NE(spot->arrow, nullptr);
            EXPECT_NE(spot->square, nullptr);
            EXPECT_NE(spot->animateArrow, nullptr);
            auto* neon = box->getComponent<NeonFinish>();
            // Comparing two booleans also catches a NeonFinish on a box that should not have one.
            // In level 2, box 2 must have it and a disabled spot; boxes 0 and 1 must lack it and
            // have an enabled spot.
            EXPECT_EQ(neon != nullptr, want.boxes[i] == Box::Neon);
            // A neon box keeps its sequence fields on a switched-off spot.
            EXPECT_EQ(spot->enabled(), want.boxes[i] != Box::Neon);
            if (neon) {
                EXPECT_EQ(box->child(0)->name, "ParkHere");
            }
            EXPECT_EQ(spot->isReverseParkingSpot, want.boxes[i] == Box::Reverse);
            if (want.boxes[i] == Box::Reverse) {
                ASSERT_NE(spot->reverseParkingCheckingCollider, nullptr);
                // The checking collider has to be this box's own child; one borrowed from another
                // box would pass the null check alone.
                EXPECT_EQ(spot->reverseParkingCheckingCollider->parent(), box);
                EXPECT_NE(
                    spot->reverseParkingCheckingCollider->getComponent<ReverseParkingChecker>(),
                    nullptr);
            }
        }
        // The zone sits on the first box: the arrow's target after the checkpoints.
        EXPECT_LT(
            distance(zone->transform.position(), sequence->parkingSpot[0]->transform.position()),
            0.01f);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

// Without a naming function GoogleTest numbers the runs: 0 is Car_Parking, 1 is Airport.
INSTANTIATE_TEST_SUITE_P(Environments, ParkingScenes, ::testing::Values("Car_Parking", "Airport"));

using BothParkingScenes = test::SceneRun;

TEST_F(BothParkingScenes, ShareTheLevelListIndexForIndex) {
    // Collects a level's positions in a fixed order: start point, checkpoints, classic spots, neon
    // finishes. They are returned by value because the next call loads another scene in place of
    // this one.
    auto layout = [&](const char* scene, int level) {
        play(scene, 1, level);
        std::vector<Vec3> points{
            GamePlayManager::instance->spawnPos[std::size_t(level)]->position()};
        GameObject* mission = GamePlayManager::instance->currentMission;
        for (GameObject* cp : mission->find("Checkpoints")->children())
            points.push_back(cp->transform.position());
        // The parking zone is still switched off at this point, so true asks for components on
        // inactive objects as well.
        for (auto* spot : mission->getComponentsInChildren<ClassicParkingSpot>(true))
            points.push_back(spot->transform().position());
        for (auto* neon : mission->getComponentsInChildren<NeonFinish>(true))
            points.push_back(neon->transform().position());
        return points;
    };
    for (int level = 0; level < levelCount("Car_Parking"); ++level) {
        SCOPED_TRACE(level);
        // Vector equality compares length, order and each point with no distance tolerance, so a
        // single moved or swapped checkpoint fails.
        EXPECT_EQ(layout("Car_Parking", level), layout("Airport", level));
    }
    // The loop ends at Car_Parking's count, so an extra level in Airport would go unnoticed
    // without this check.
    EXPECT_EQ(levelCount("Car_Parking"), levelCount("Airport"));
}

// ---------------------------------------------------------------------------------

using CarTemplates = test::SceneRun;

TEST_F(CarTemplates, EveryCarStartsAndDrivesOnGas) {
    const CarFileResult file = loadCarFile((dataDirectory() / "cars.json").string());
    ASSERT_TRUE(file.cars) << file.error.message();
    // The index into this list is also passed to play() as the car choice, so the file must list
    // as many cars as the manager holds templates, 6 in both tests.
    ASSERT_EQ(file.cars->size(), 6u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < file.cars->size(); ++i) {
        const CarSpec& figures = (*file.cars)[i].figures;
        SCOPED_TRACE(figures.name);
        names.push_back(figures.name);
        play("Day", 0, 0, int(i));
        frame();
        VehicleController* car = PlayerVehicle::active();
        ASSERT_NE(car, nullptr);
        // The name at the same index shows that the templates stand in the file's order; otherwise
        // the figures below would be compared with another car's.
        EXPECT_EQ(car->gameObject().name, figures.name);
        EXPECT_EQ(car->mass, figures.mass);
        EXPECT_EQ(car->power, figures.power);
        // This limit depends on the mode, not on the car's figures: the same for all six cars
        // here, and 35 in mode 3 in the test below.
        EXPECT_EQ(car->maxSteerAngle, 40); // the lesson mode's steering lock
        const Vec3 start = car->transform().position();

        seconds(0.5);
        EXPECT_EQ(car->speedKmh(), 0); // the engine is off: gas alone does nothing
        car->startEngine();
        ASSERT_TRUE(MobileControls::instance);
        // The gas goes through the on-screen button, which covers the path from the control to the
        // car. The arrow-following playthrough writes to car.input instead.
        MobileControls::instance->gas->press();
        seconds(2);
        MobileControls::instance->gas->release();
        // 15 km/h is about 4.2 m/s, so reaching it in 2 s takes an average acceleration of just
        // over 2 m/s². No frame runs between the release and this reading.
        EXPECT_GT(car->speedKmh(), 15);
        EXPECT_EQ(car->direction(), 1);
        // Down the street it faces (+z), not sideways.
        const Vec3 moved = car->transform().position() - start;
        EXPECT_GT(moved.z, 5);
        EXPECT_LT(std::abs(moved.x), 0.5f);
    }
    std::sort(names.begin(), names.end());
    // std::unique only drops neighbouring duplicates, hence the sort first. It returns end()
    // exactly when no two cars share a name.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();
}

TEST_F(CarTemplates, SteeringLockFollowsTheMode) {
    play("License Mode", 3, 0);
    EXPECT_EQ(PlayerVehicle::active()->maxSteerAngle, 35);
    EXPECT_EQ(PlayerVehicle::active()->highSpeedSteerAngle, 35);
}

} // namespace

// ---------------------------------------------------------------------------------

using LevelLight = test::SceneRun;

TEST_F(LevelLight, NightLevelsOfTheMapsAreDrawnAtNightWithStreetLamps) {
    const LevelCatalogue& catalogue = levelCatalogue();
    ASSERT_FALSE(catalogue.lessonMap.empty());
    // Gives the first lesson index with this environment, or -1 if the map has none. The index
    // serves as the level number in Day.
    auto firstOf = [&](LevelEnvironment env) {
        for (std::size_t i = 0; i < catalogue.lessonMap.size(); ++i)
            if (catalogue.lessonMap[i].environment == env) return int(i);
        return -1;
    };
    struct Case {
        const char* scene;
        float mode;
        int level;
        bool night;
    };
    // The night case stands between two daytime ones, so night lighting carried over into the next
    // scene would show in Car_Parking.
    for (const Case& c : {Case{"Day", 0, firstOf(LevelEnvironment::DAY), false},
                          Case{"Day", 0, firstOf(LevelEnvironment::NIGHT), true},
                          Case{"Car_Parking", 1, 0, false}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        // Catches the -1 from firstOf before it is passed to play() as a level.
        ASSERT_GE(c.level, 0);
        play(c.scene, c.mode, c.level);
        frame();
        ASSERT_TRUE(SceneLighting::instance);
        EXPECT_EQ(SceneLighting::instance->isNight(), c.night);
        const GameObject* lamps = engine.find("StreetLamps");
        // By day, a missing StreetLamps object and an empty one both count as no lamps; by night
        // it must exist and have children. The null test comes first so that children() is never
        // called on a null pointer.
        EXPECT_EQ(lamps != nullptr && !lamps->children().empty(), c.night);
    }
}

// ---------------------------------------------------------------------------------

using EffectsVolume = test::SceneRun;

TEST_F(EffectsVolume, TheCarsEngineNoteAndHornFollowTheSoundSetting) {
    store->setInt(keys::FirstRun, 1); // a returning player, whose setting stands
    // 0.3 is neither silence nor full volume, so a sound that ignores the setting and plays at 0
    // or 1 fails. It is stored before play() because the scene applies it soon after starting.
    store->setFloat(keys::SoundVolume, 0.3f);
    play("Day", 0, 0);
    seconds(0.5); // the settings are applied just after the scene starts
    VehicleController* car = PlayerVehicle::active();
    ASSERT_NE(car, nullptr);
    // The setting arrives in two forms: as a scale on the engine sound, and as the volume itself
    // on the audio source of the Horn child.
    EXPECT_FLOAT_EQ(car->gameObject().getComponent<EngineSound>()->volumeScale, 0.3f);
    EXPECT_FLOAT_EQ(car->gameObject().find("Horn")->getComponent<AudioSource>()->volume, 0.3f);
}
