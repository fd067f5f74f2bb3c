// The gameplay scene's levels: one mission per level of the level file, with its start
// point, its route of checkpoints, its parking zone (one neon box, or a sequence of boxes
// under a Parking manager), its obstacles, and its rule furniture and sign posts.

#include "scenes/car_look.h"
#include "scenes/gameplay_parts.h"

#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "modes/parking.h"
#include "modes/reverse_parking_checker.h"
#include "physics/box_collider.h"
#include "play/checkpoint_animate.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "render/mesh_renderer.h"
#include "scenes/checkpoint_chevrons.h"

#include <string>

namespace kb::gameplay_parts {

namespace {

void buildCheckpoint(Scene& s, GameObject* parent, const CheckpointSpec& c, int index) {
    GameObject& cp = s.createObject("Checkpoint" + std::to_string(index), parent);
    cp.tag = "checkpoint";
    cp.transform.setPosition(c.position);
    cp.transform.setRotation(Quat::yaw(c.yaw));
    auto& volume = cp.addComponent<BoxCollider>();
    volume.setTrigger(true);
    volume.setSize(c.size);
    volume.setCenter({0, c.size.y * 0.5f, 0});
    auto& look = cp.addComponent<checkpointAnimate>();
    cp.addComponent<CheckpointChevrons>();

    const Vec3 gate{c.size.x, 0.05f, c.size.z};
    look.green = &drawnBox(s, &cp, "Green", gate, {0.1f, 0.9f, 0.2f, 0.6f});
    look.yellow = &drawnBox(s, &cp, "Yellow", gate, {1, 0.85f, 0, 0.6f});
    look.yellow->setActive(false);
    GameObject& chevrons = s.createObject("Chevrons", &cp);
    for (int k = 0; k < 3; ++k) {
        GameObject& chevron = drawnBox(s, &chevrons, "Chevron" + std::to_string(k),
                                       {1.2f, 0.6f, 0.2f}, {0.1f, 0.9f, 0.2f, 1}, "chevron");
        chevron.transform.setLocalPosition({0, 2.5f, -1.0f + float(k)});
        chevron.setActive(false);
        look.arrows.push_back(&chevron);
    }
}

// The painted parts every box shows, with the ClassicParkingSpot fields that the
// sequence manager repaints.
void paintBox(Scene& s, GameObject& box, const ParkingBoxSpec& b, ClassicParkingSpot& spot,
              const Parking* sequence) {
    const Material before = sequence ? sequence->beforeParkingSquareMat : Material("White");
    GameObject& square = drawnBox(s, &box, "Square", {b.size.x, 0.02f, b.size.z}, before.color);
    spot.square = &square;
    GameObject& arrow = drawnBox(s, &box, "Arrow", {0.8f, 0.02f, 1.6f}, before.color, "arrow");
    arrow.transform.setLocalPosition(
        {0, 0.01f, b.kind == BoxKind::Reverse ? b.size.z * 0.25f : -b.size.z * 0.25f});
    spot.arrow = &arrow;
    GameObject& pointer =
        drawnBox(s, &box, "AnimateArrow", {0.6f, 1.0f, 0.6f}, {1, 0.8f, 0, 1}, "pointer");
    pointer.transform.setLocalPosition({0, 3, 0});
    pointer.setActive(false);
    spot.animateArrow = &pointer;
}

// One box under `parent` at its world pose. With a sequence manager the box waits with
// its volume off until it becomes the target.
GameObject& buildBox(Scene& s, GameObject* parent, const ParkingBoxSpec& b, int index,
                     const Parking* sequence) {
    GameObject& box =
        s.createObject(std::string(boxKindName(b.kind)) + "Box" + std::to_string(index), parent);
    box.transform.setPosition(b.position);
    box.transform.setRotation(Quat::yaw(b.yaw));
    // The volume sits in the middle of the painted box: the car touches it only once it
    // is well inside.
    auto& volume = box.addComponent<BoxCollider>();
    volume.setTrigger(true);
    volume.setSize({b.size.x * 0.5f, 2, b.size.z * 0.5f});
    volume.setCenter({0, 1, 0});
    if (sequence) volume.setEnabled(false);

    if (b.kind == BoxKind::Neon) {
        auto& neon = box.addComponent<NeonFinish>();
        // First child: the park-here marker the box hides when the car is parked.
        GameObject& marker =
            drawnBox(s, &box, "ParkHere", {1.5f, 0.02f, 1.5f}, {0, 1, 1, 1}, "park_here");
        marker.transform.setLocalPosition({0, 0.03f, 0});
        const float hx = b.size.x * 0.5f, hz = b.size.z * 0.5f;
        const Vec3 tubes[4][2] = {{{-hx, 0.1f, 0}, {0.1f, 0.1f, b.size.z}},
                                  {{0, 0.1f, hz}, {b.size.x, 0.1f, 0.1f}},
                                  {{hx, 0.1f, 0}, {0.1f, 0.1f, b.size.z}},
                                  {{0, 0.1f, -hz}, {b.size.x, 0.1f, 0.1f}}};
        for (int k = 0; k < 4; ++k) {
            GameObject& tube =
                drawnBox(s, &box, "Neon" + std::to_string(k), tubes[k][1], {0, 1, 1, 1});
            tube.transform.setLocalPosition(tubes[k][0]);
            tube.getComponent<MeshRenderer>()->material().enableKeyword("_EMISSION");
            tube.setActive(false);
            neon.neonObject.push_back(&tube);
        }
        if (sequence) {
            // In a sequence the manager repaints and points at every box through its
            // ClassicParkingSpot fields; the neon box keeps one, switched off.
            auto& fields = box.addComponent<ClassicParkingSpot>();
            fields.setEnabled(false);
            paintBox(s, box, b, fields, sequence);
        }
        return box;
    }

    auto& spot = box.addComponent<ClassicParkingSpot>();
    spot.mode = 1;
    paintBox(s, box, b, spot, sequence);
    if (b.kind == BoxKind::Reverse) {
        spot.isReverseParkingSpot = true;
        // The gate across the entry, the box's front edge: the car's rear strip must
        // meet it first.
        GameObject& gate = s.createObject("ReverseGate", &box);
        gate.transform.setLocalPosition({0, 0, b.size.z * 0.5f});
        auto& gateVolume = gate.addComponent<BoxCollider>();
        gateVolume.setTrigger(true);
        gateVolume.setSize({b.size.x, 2, 0.6f});
        gateVolume.setCenter({0, 1, 0});
        gate.addComponent<ReverseParkingChecker>();
        gate.setActive(false);
        spot.reverseParkingCheckingCollider = &gate;
    }
    return box;
}

void setSequenceLooks(Parking& p) {
    p.beforeParkingArrowMat = Material("BeforeParkingArrow", Color::white());
    p.beforeParkingSquareMat = Material("BeforeParkingSquare", Color::white());
    p.greenParkingArrowMat = Material("GreenParkingArrow", {0.1f, 0.9f, 0.2f, 1});
    p.greenParkingSquareMat = Material("GreenParkingSquare", {0.1f, 0.9f, 0.2f, 1});
    p.afterParkingArrowMat = Material("AfterParkingArrow", {0.4f, 0.4f, 0.4f, 1});
    p.afterParkingSquareMat = Material("AfterParkingSquare", {0.4f, 0.4f, 0.4f, 1});
}

// The parking zone sits on the first box, so the arrow's target after the last
// checkpoint is where the car must go first.
GameObject& buildParkingZone(Scene& s, GameObject* mission, const LevelSpec& level) {
    GameObject& zone = s.createObject("ParkingZone", mission);
    zone.transform.setPosition(level.boxes.front().position);
    zone.transform.setRotation(Quat::yaw(level.boxes.front().yaw));
    zone.setActive(false); // the mission reveals it after the last checkpoint

    const bool single = level.boxes.size() == 1 && level.boxes.front().kind == BoxKind::Neon;
    if (single) {
        buildBox(s, &zone, level.boxes.front(), 0, nullptr);
        return zone;
    }
    GameObject& sequenceObject = s.createObject("Parking", &zone);
    auto& sequence = sequenceObject.addComponent<Parking>();
    setSequenceLooks(sequence);
    sequence.isMultiParking = true;
    for (std::size_t i = 0; i < level.boxes.size(); ++i)
        sequence.parkingSpot.push_back(
            &buildBox(s, &sequenceObject, level.boxes[i], int(i), &sequence));
    return zone;
}

} // namespace

void buildLevels(Scene& s, const LevelFile& levels, GamePlayManager& gm) {
    const std::vector<CarEntry> cars = carCatalogue(); // the parked cars' styles
    int variety = 0;
    GameObject& starts = s.createObject("SpawnPoints");
    GameObject& missions = s.createObject("Missions");
    for (std::size_t i = 0; i < levels.levels.size(); ++i) {
        const LevelSpec& level = levels.levels[i];
        GameObject& start = s.createObject("Start" + std::to_string(i), &starts);
        start.transform.setPosition(level.start.position);
        start.transform.setRotation(Quat::yaw(level.start.yaw));
        gm.spawnPos.push_back(&start.transform);

        GameObject& mission = s.createObject("Level" + std::to_string(i), &missions);
        auto& route = mission.addComponent<DrivingGameplayMission>();
        GameObject& checkpoints = s.createObject("Checkpoints", &mission);
        for (std::size_t k = 0; k < level.route.size(); ++k)
            buildCheckpoint(s, &checkpoints, level.route[k], int(k));
        route.checkpointsParent = &checkpoints;
        route.parkingZone = &buildParkingZone(s, &mission, level);
        GameObject& obstacles = s.createObject("Obstacles", &mission);
        for (const BlockSpec& b : level.obstacles)
            buildBlock(s, &obstacles, b, cars, variety);
        buildRules(s, &mission, level.rules);
        buildSignPosts(s, &mission, level.signs);
        mission.setActive(false); // the gameplay manager activates the selected one
        gm.missions.push_back(&mission);
    }
}

} // namespace kb::gameplay_parts
