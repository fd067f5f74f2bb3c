// The gameplay scene's world: the environment's blocks (the town, the car park, the
// airport) in their look (town_look.cpp), the level's day or night light with its street
// lamps, the town's AI traffic in the game's car styles, the navigation arrow, and the
// player car templates (the car's model, car_look.h) the gameplay manager builds from.
//
// [SECTION] World         environment blocks, light, traffic, the navigation arrow
// [SECTION] Cars          the player car templates

#include "scenes/car_look.h"
#include "scenes/gameplay_parts.h"
#include "scenes/gameplay_scene.h"

#include "data/level_catalogue.h"
#include "physics/box_collider.h"
#include "play/arrow_manager.h"
#include "play/arrow_tilling.h"
#include "play/steering_locks.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/mesh_renderer.h"
#include "render/scene_lighting.h"
#include "state/keys.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>
#include <string>

namespace kb {

namespace gameplay_parts {

// =====================================================================================
// [SECTION] World
// =====================================================================================

GameObject& drawnBox(Scene& s, GameObject* parent, std::string name, Vec3 size, Color color,
                     std::string mesh) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform.setLocalScale(size);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material() = Material("Paint", color);
    return o;
}

void buildBlock(Scene& s, GameObject* parent, const BlockSpec& b, const std::vector<CarEntry>& cars,
                int& variety) {
    GameObject& o = drawnBox(s, parent, b.name, b.size, b.color);
    o.transform.setPosition(b.position + Vec3{0, b.size.y * 0.5f, 0});
    o.transform.setRotation(Quat::yaw(b.yaw));
    o.tag = b.tag;
    if (b.solid) o.addComponent<BoxCollider>(); // unit box, scaled by the object
    dressBlock(s, o, b, cars, variety);
}

void buildEnvironment(Scene& s, const EnvironmentSpec& env, const LevelFile& levels) {
    GameObject& root = s.createObject("Environment");
    const std::vector<CarEntry> cars = carCatalogue();
    int variety = 0;
    for (const BlockSpec& b : env.blocks)
        buildBlock(s, &root, b, cars, variety);
    dressEnvironment(s, root, env, levels);
}

GameObject& buildTraffic(Scene& s, const TrafficSpec& t) {
    GameObject& o = s.createObject("TrafficSpawner");
    o.setActive(false);
    auto& spawner = o.addComponent<TrafficSpawner>();
    spawner.carCount = t.carCount;
    spawner.seed = std::uint64_t(t.seed);
    for (const TrafficJunctionSpec& j : t.junctions)
        spawner.network.addJunction(j.position, j.radius);
    for (const TrafficLaneSpec& lane : t.lanes)
        spawner.network.addLane(lane.points, lane.speedLimitKmh, lane.spawn);
    for (std::size_t i = 0; i < t.lanes.size(); ++i)
        for (int next : t.lanes[i].nextIndex)
            spawner.network.link(int(i), next);
    // The town's cars are the game's own styles in town paints, fitted to the traffic's
    // size; their wheels are part of the body.
    if (std::vector<CarEntry> cars = carCatalogue(); !cars.empty())
        spawner.dressCar = [cars, size = spawner.carSpec.size](GameObject& root, int index) {
            Scene* scene = root.scene();
            if (!scene) return;
            static constexpr Color kPaints[] = {{0.75f, 0.75f, 0.78f, 1}, {0.15f, 0.2f, 0.45f, 1},
                                                {0.55f, 0.1f, 0.1f, 1},   {0.9f, 0.9f, 0.88f, 1},
                                                {0.2f, 0.35f, 0.2f, 1},   {0.1f, 0.1f, 0.1f, 1},
                                                {0.8f, 0.55f, 0.1f, 1}};
            const std::size_t i = std::size_t(index);
            // Styles and paints at different strides, so a queue is never two alike.
            addStillCarLook(*scene, root, cars[i % cars.size()],
                            kPaints[(i * 3 + i / cars.size()) % std::size(kPaints)], size);
        };
    return o;
}

void buildArrow(Scene& s) {
    GameObject& arrow = s.createObject("NavigationArrow");
    arrow.transform.setPosition({0, 3, 0});
    auto& manager = arrow.addComponent<ArrowManager>();
    manager.waypointArrow = &arrow.transform;
    manager.arrowTargetSmooth = 5;
    GameObject& model = drawnBox(s, &arrow, "Model", {0.8f, 0.1f, 2.0f}, {1, 0.8f, 0, 1}, "arrow");
    model.getComponent<MeshRenderer>()->material().texture = "arrow_stripes";
    model.addComponent<ArrowTilling>();
}

// The level's light: the night look for the lesson and licence levels the maps place at
// night, with street lamps on the corners of the town's junctions (or beside the route
// where the town has none); the day look otherwise.
void buildLight(Scene& s, const LevelFile& levels, const EnvironmentSpec& env, int level) {
    const LevelCatalogue& catalogue = levelCatalogue();
    const std::vector<MapButton>* map = levels.mode == 0   ? &catalogue.lessonMap
                                        : levels.mode == 3 ? &catalogue.licenseMap
                                                           : nullptr;
    const bool night = map && level >= 0 && level < int(map->size()) &&
                       (*map)[std::size_t(level)].environment == LevelEnvironment::NIGHT;
    if (!night) {
        applyDayLook(s);
        return;
    }
    applyNightLook(s);
    GameObject& lamps = s.createObject("StreetLamps");
    if (env.traffic && !env.traffic->junctions.empty()) {
        for (const TrafficJunctionSpec& j : env.traffic->junctions)
            for (int corner = 0; corner < 4; ++corner) {
                const float sx = corner % 2 ? 1.0f : -1.0f, sz = corner < 2 ? 1.0f : -1.0f;
                const float reach = j.radius + 1.5f;
                // The arm reaches over the junction, back towards its middle.
                addStreetLamp(s, &lamps, {j.position.x + sx * reach, 0, j.position.z + sz * reach},
                              std::atan2(-sx, -sz) / kDegToRad);
            }
    } else if (level >= 0 && level < int(levels.levels.size())) {
        for (const CheckpointSpec& cp : levels.levels[std::size_t(level)].route)
            addStreetLamp(s, &lamps, {cp.position.x + 4, 0, cp.position.z}, cp.yaw - 90);
    }
}

} // namespace gameplay_parts

// =====================================================================================
// [SECTION] Cars
// =====================================================================================

ObjectTemplate playerCarTemplate(const CarEntry& car,
                                 const std::vector<ViewpointSpec>& viewpoints) {
    using gameplay_parts::drawnBox;
    using gameplay_parts::placeViewpoint;
    ObjectTemplate t;
    t.name = car.figures.name;
    t.build = [car, viewpoints](Scene& scene, GameObject* parent) -> GameObject& {
        GameObject& root = buildCar(scene, parent, car.figures);
        // Placed by the gameplay manager first, then activated.
        root.setActive(false);
        auto* controller = root.getComponent<VehicleController>();
        controller->isPlayer = true;
        // The steering lock of the mode, fixed when the car is created.
        controller->setSteeringLock(steeringLockForMode(prefs().getFloat(keys::Mode)));

        addCarLook(scene, root, car);

        auto& triggers = root.addComponent<TriggeringManager>();
        GameObject& views = scene.createObject("CamLerpPositions", &root);
        for (std::size_t i = 0; i < viewpoints.size(); ++i)
            placeViewpoint(scene.createObject("View" + std::to_string(i), &views), viewpoints[i],
                           true);
        triggers.camLerpPostion = &views;
        triggers.reverseParkingCollider = root.find("ReverseCollider");
        return root;
    };
    return t;
}

} // namespace kb
