// The garage's 3D world: the showroom with its glossy floor, turntable, walls, spotlights
// and lights, one display model per car of data/cars.json (car_look.h) with two parked
// cars for company, the camera rig with the
// camera manager's stations, and the buy cut-scene's rig.
//
// [SECTION] Helpers      drawn and glowing boxes, the display model, camera stations
// [SECTION] World        room, cars, camera rig
// [SECTION] Cut-scene    the buy cut-scene rig

#include "scenes/garage_parts.h"

#include "core/core.h"
#include "garage/buy_cutscene_manager.h"
#include "garage/camera_manager.h"
#include "garage/car_id.h"
#include "garage/garage_camera_lerp.h"
#include "garage/touch_orbit_camera.h"
#include "path/constant_motion.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/scene_lighting.h"
#include "scenes/car_look.h"
#include "scenes/scenes.h"
#include "scenes/showroom_turn.h"

#include <string>
#include <vector>

namespace kb::garage_parts {

namespace {

constexpr float kGarageFarClip = 100; // metres; the level maps shorten it to 1
constexpr float kBuyCutsceneSeconds = 5.5f;

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

GameObject& drawn(Scene& s, GameObject* parent, std::string name, const char* mesh, Vec3 scale,
                  Color color, Vec3 position) {
    GameObject& o = s.createObject(std::move(name), parent);
    o.transform.setLocalScale(scale);
    o.transform.setLocalPosition(position);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material() = Material("Paint", color);
    return o;
}

GameObject& glowing(Scene& s, GameObject* parent, std::string name, Vec3 scale, Vec3 position,
                    Color glow) {
    GameObject& o = drawn(s, parent, std::move(name), "cube", scale, glow, position);
    Material& m = o.getComponent<MeshRenderer>()->material();
    m.emissionColor = glow;
    m.enableKeyword("_EMISSION");
    return o;
}

// A car as the garage shows it: its model in its colour on its four wheels, nose toward
// +z, the front wheels turned a little as a showroom car stands.
GameObject& displayModel(Scene& s, GameObject* parent, std::string name, const CarEntry& car) {
    GameObject& root = s.createObject(std::move(name), parent);
    addCarLook(s, root, car, 14);
    return root;
}

Transform& station(Scene& s, GameObject& parent, std::string name, Vec3 position) {
    GameObject& o = s.createObject(std::move(name), &parent);
    o.transform.setPosition(position);
    return o.transform;
}

} // namespace

// =====================================================================================
// [SECTION] World
// =====================================================================================

void buildRoom(Scene& s) {
    GameObject& room = s.createObject("Garage");
    // A polished floor under a lacquer: the showroom's lights shine in it.
    Material& floor =
        drawn(s, &room, "Floor", "plane", {4, 1, 4}, {0.11f, 0.115f, 0.13f, 1}, {0, 0, 0})
            .getComponent<MeshRenderer>()
            ->material();
    floor.roughness = 0.12f;
    floor.clearcoat = 1;
    // The turntable model: a bevelled disc in the floor's finish, lit round its foot.
    Material& table =
        drawn(s, &room, "Turntable", "turntable", {1, 1, 1}, {0.16f, 0.17f, 0.19f, 1}, {0, 0, 0})
            .getComponent<MeshRenderer>()
            ->material();
    table.roughness = 0.15f;
    table.clearcoat = 1;
    glowing(s, &room, "TurntableRing", {7.3f, 0.04f, 7.3f}, {0, 0.02f, 0}, {0.9f, 0.6f, 0.1f, 1})
        .getComponent<MeshRenderer>()
        ->mesh = "cylinder";
    drawn(s, &room, "BackWall", "cube", {40, 9, 0.4f}, {0.23f, 0.25f, 0.3f, 1}, {0, 4.5f, -14});
    drawn(s, &room, "LeftWall", "cube", {0.4f, 9, 40}, {0.2f, 0.22f, 0.27f, 1}, {-16, 4.5f, 0});
    drawn(s, &room, "RightWall", "cube", {0.4f, 9, 40}, {0.2f, 0.22f, 0.27f, 1}, {16, 4.5f, 0});
    for (int i = 0; i < 5; ++i)
        glowing(s, &room, "WallStrip" + std::to_string(i), {5, 0.25f, 0.1f},
                {-14.0f + 7.0f * float(i), 5.5f, -13.75f}, {0.95f, 0.95f, 1, 1});
    for (int i = 0; i < 3; ++i)
        glowing(s, &room, "CeilingLight" + std::to_string(i), {8, 0.1f, 0.6f},
                {0, 8.5f, -6.0f + 6.0f * float(i)}, {1, 0.97f, 0.9f, 1});
    // Spotlights over the turntable, hanging from the ceiling.
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) / 6 * 2 * kPi;
        GameObject& spot =
            drawn(s, &room, "Spotlight" + std::to_string(i), "spotlight", {1, 1, 1},
                  {0.55f, 0.56f, 0.6f, 1}, {std::sin(a) * 4.5f, 7.5f, std::cos(a) * 4.5f});
        auto* r = spot.getComponent<MeshRenderer>();
        r->materials[0].metallic = 1;
        r->materials[0].roughness = 0.3f;
        Material lens("lens", {1, 0.97f, 0.9f, 1});
        lens.emissionColor = {1, 0.97f, 0.9f, 1};
        lens.enableKeyword("_EMISSION");
        r->materials.push_back(std::move(lens));
    }

    GameObject& lights = s.createObject("Lights");
    auto& lighting = lights.addComponent<SceneLighting>();
    lighting.settings.overrideSky = true;
    lighting.settings.skyColor = {0.06f, 0.07f, 0.09f, 1};
    lighting.settings.sunDirection = {0.2f, -1.0f, -0.35f};
    lighting.settings.sunColor = {0.95f, 0.95f, 0.92f, 1};
    lighting.settings.ambientColor = {0.46f, 0.47f, 0.52f, 1};
    // Each ceiling spotlight throws a cone onto the turntable, from where its fixture
    // hangs; the ambient light lifts the walls. No lamp stands low or far behind the
    // table, whose lacquered bevel mirrored such a lamp as white blobs at its front edge.
    constexpr int kSpots = 6;
    for (int i = 0; i < kSpots; ++i) {
        GameObject& lamp = s.createObject("Lamp" + std::to_string(i), &lights);
        const float a = float(i) / kSpots * 2 * kPi;
        lamp.transform.setPosition({std::sin(a) * 4.5f, 7.3f, std::cos(a) * 4.5f});
        lamp.transform.lookAt({0, 0.6f, 0});
        auto& light = lamp.addComponent<PointLight>();
        light.color = {1, 0.95f, 0.85f, 1};
        light.intensity = 1.4f;
        light.rangeMetres = 13;
        light.spotAngleDegrees = 36;
    }
}

std::vector<CarEntry> carList() {
    CarFileResult file = loadCarFile((dataDirectory() / "cars.json").string());
    if (!file.cars) {
        Log::error("garage: car list refused, the garage shows no car: " + file.error.message());
        return {};
    }
    return std::move(*file.cars);
}

Cars buildCars(Scene& s, const std::vector<CarEntry>& entries) {
    Cars cars;
    GameObject& showroom = s.createObject("Cars");
    showroom.transform.setPosition({0, 0.16f, 0});
    showroom.addComponent<ShowroomTurn>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        GameObject& model = displayModel(s, &showroom, "Car" + std::to_string(i), entries[i]);
        model.addComponent<CarID>().carID = int(i);
        model.transform.setLocalRotation(Quat::yaw(-20));
        model.setActive(i == 0); // the garage shows car 0 first
        cars.models.push_back(&model);
        cars.names.push_back(entries[i].figures.name);
        cars.prices.push_back(i == 0 ? 0 : entries[i].price);
    }
    // Two cars parked at the sides, for company.
    GameObject& around = s.createObject("SurroundingCars");
    cars.surrounding = &around;
    for (int side : {-1, 1}) {
        // Two of the line-up in quiet paints; the plain body where the list is empty.
        CarEntry parked;
        parked.figures.size = {1.85f, 4.4f};
        if (!entries.empty()) parked = entries[side < 0 ? entries.size() / 2 : entries.size() - 1];
        GameObject& car = s.createObject(side < 0 ? "LeftCar" : "RightCar", &around);
        addStillCarLook(s, car, parked,
                        side < 0 ? Color{0.35f, 0.37f, 0.42f, 1} : Color{0.1f, 0.1f, 0.12f, 1},
                        parked.figures.size);
        car.transform.setPosition({9.0f * float(side), 0, -5});
        car.transform.setRotation(Quat::yaw(float(side) * -35));
    }
    return cars;
}

CameraRig buildCameraRig(Scene& s) {
    CameraRig c;
    GameObject& stations = s.createObject("CameraStations");
    auto& manager = stations.addComponent<CameraManager>();
    c.lookAt = &station(s, stations, "GarageLookAtCube", {0, 0.9f, 0});
    manager.garageLookAtCube = c.lookAt;

    c.rig = &s.createObject("GarageCameraRig");
    c.vehicleCam = &s.createObject("VehicleCam", c.rig);
    c.cameraObject = &s.createObject("GarageCamera", c.vehicleCam);
    const Vec3 start{4.3f, 2.1f, 5.5f};
    c.cameraObject->transform.setPosition(start);
    c.cameraObject->transform.lookAt(c.lookAt->position());
    c.camera = &c.cameraObject->addComponent<Camera>();
    c.camera->farClip = kGarageFarClip;
    c.camera->fieldOfView = 50;
    c.camera->backgroundColor = {0.06f, 0.07f, 0.09f, 1};
    // Enabled by the first camera move.
    c.cameraObject->addComponent<GarageCameraLerp>().setEnabled(false);
    auto& orbit = c.cameraObject->addComponent<TouchOrbitCamera>();
    orbit.target = c.lookAt;
    orbit.setEnabled(false); // the car panel enables it once it has opened
    manager.defaultCam = c.cameraObject;

    manager.startCamPosition = &station(s, stations, "StartCamPosition", {9, 4, 12});
    manager.defaultGarageCamPos = &station(s, stations, "DefaultGarageCamPos", start);
    manager.upgradtionPlusCustomization =
        &station(s, stations, "UpgradtionPlusCustomization", {-5, 2.2f, 6.5f});
    manager.customizeCarCamPosition = &station(s, stations, "CustomizeCarCamPosition", {-5, 2, 6});
    manager.upgradeCarCamPosition = &station(s, stations, "UpgradeCarCamPosition", {6, 1.6f, 4});
    manager.neonCamPosition = &station(s, stations, "NeonCamPosition", {3.5f, 0.6f, 3.5f});
    manager.spoilerCamPosition = &station(s, stations, "SpoilerCamPosition", {-2.5f, 2.6f, -5.5f});
    manager.wheelCamPosition = &station(s, stations, "WheelCamPosition", {3.5f, 0.8f, 2.5f});
    manager.sidePanelPosition = &station(s, stations, "SidePanelPosition", {5, 1.2f, 0});
    manager.screenColorPosition = &station(s, stations, "ScreenColorPosition", {4, 2.5f, 4});
    manager.frontBumperPosition = &station(s, stations, "FrontBumperPosition", {0.8f, 1, 5});
    manager.carScoofPosition = &station(s, stations, "CarScoofPosition", {1.5f, 3.2f, 3});
    manager.rearBumperPosition = &station(s, stations, "RearBumperPosition", {-0.8f, 1, -5});
    manager.colorCamPosition = &station(s, stations, "ColorCamPosition", {-4, 2.5f, 4});
    manager.wingsCamPosition = &station(s, stations, "WingsCamPosition", {-4.5f, 1.8f, -2});
    manager.startLookAt = &station(s, stations, "StartLookAt", {0, 1, 0});
    manager.carCustomizeLookAt = &station(s, stations, "CarCustomizeLookAt", {0, 0.9f, 0});
    manager.carUpgradeLookAt = &station(s, stations, "CarUpgradeLookAt", {0, 0.8f, 0.5f});
    manager.upgradtionPlusCustomizationLookAt =
        &station(s, stations, "UpgradtionPlusCustomizationLookAt", {0, 0.9f, 0});
    manager.neonCamPositionLookAt = &station(s, stations, "NeonLookAt", {0, 0.2f, 0});
    manager.spoilerCamPositionLookAt = &station(s, stations, "SpoilerLookAt", {0, 1.5f, -2});
    manager.wheelCamPositionLookAt = &station(s, stations, "WheelLookAt", {0.9f, 0.4f, 1.3f});
    manager.sidePanelPositionLookAt = &station(s, stations, "SidePanelLookAt", {0.9f, 0.7f, 0});
    manager.screenColorPositionLookAt = &station(s, stations, "ScreenColorLookAt", {0, 1, 0});
    manager.frontBumperPositionLookAt = &station(s, stations, "FrontBumperLookAt", {0, 0.5f, 2});
    manager.carScoofPositionLookAt = &station(s, stations, "CarScoofLookAt", {0, 1.4f, 0.5f});
    manager.rearBumperPositionLookAt = &station(s, stations, "RearBumperLookAt", {0, 0.5f, -2});
    manager.colorCamPositionLookAt = &station(s, stations, "ColorLookAt", {0, 1, 0});
    manager.wingsCamPositionLookAt = &station(s, stations, "WingsLookAt", {-0.9f, 0.8f, -1});
    return c;
}

// =====================================================================================
// [SECTION] Cut-scene
// =====================================================================================

// The rig: child 0 is the set, whose child 2 (the cover over the car) is hidden when the
// cut-scene starts. The set carries its own camera, turning slowly around the new car.
void buildBuyCutscene(Scene& s) {
    GameObject& rig = s.createObject("BuyCutsceneRig");
    auto& animator = rig.addComponent<Animator>();
    animator.setStateLength(BuyCutsceneManager::kBuyState, kBuyCutsceneSeconds);
    rig.addComponent<BuyCutsceneManager>().anim = &animator;

    GameObject& set = s.createObject("CutsceneSet", &rig);
    GameObject& pivot = s.createObject("CameraPivot", &set);
    pivot.transform.setPosition({0, 0.9f, 0});
    pivot.addComponent<ConstantMotion>().angularVelocity = {0, 30, 0};
    GameObject& camera = s.createObject("CutsceneCamera", &pivot);
    camera.transform.setLocalPosition({0, 1.4f, 7});
    camera.transform.lookAt({0, 0.9f, 0});
    auto& view = camera.addComponent<Camera>();
    view.farClip = kGarageFarClip;
    view.fieldOfView = 45;
    view.depth = 1;
    view.backgroundColor = {0.02f, 0.02f, 0.03f, 1};

    GameObject& spot = s.createObject("Spotlights", &set);
    for (int side : {-1, 1}) {
        GameObject& lamp = s.createObject(side < 0 ? "Left" : "Right", &spot);
        lamp.transform.setPosition({3.0f * float(side), 4, 2});
        auto& light = lamp.addComponent<PointLight>();
        light.color = {1, 0.85f, 0.5f, 1};
        light.intensity = 2.5f;
        light.rangeMetres = 10;
    }
    drawn(s, &set, "Cover", "cube", {3, 2, 6}, {0.5f, 0.08f, 0.1f, 1}, {0, 1.1f, 0});
    set.setActive(false);
}

} // namespace kb::garage_parts
