// The lesson cutscene's world: the town, the camera, the demonstration car and one
// acted-out situation per lesson level with a cutscene. Every path starts on the
// northbound lane of the middle street, south of the central junction, and stops at the
// lesson's sign (action 6) before it drives through, turns or stops at the junction; each
// is short enough that its end comes at most 12 s after the load.

#include "scenes/lesson_cutscene.h"
#include "scenes/car_look.h"
#include "scenes/gameplay_parts.h"

#include "data/data_directory.h"
#include "data/level_catalogue.h"
#include "data/level_data.h"
#include "path/path_mover.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "play/cam_lerp.h"
#include "play/car_action_listner.h"
#include "play/cutscene_car.h"
#include "play/lesson_mode_cutscene_manager.h"
#include "render/camera.h"

#include <array>
#include <string>
#include <vector>

namespace kb {

namespace {

// The lane (x) and the stretch of the approach; the junction is at the origin.
constexpr float kLane = 2.5f;
constexpr float kStartZ = -40;
constexpr float kSignZ = -14;    // the action-6 volume: the car stops beside the sign
constexpr float kPathSpeed = 10; // metres per second

enum class Ending { Straight, Right, Left };

// One acted-out lesson: how the path leaves the junction, and the actions on the way.
struct Act {
    int level;
    Ending ending;
    int indicator;    // 0 none, 1 right, 2 left (CarActionListner codes)
    float speedAfter; // a speed change after the sign (0: none)
};

constexpr std::array<Act, 9> kActs = {{
    {0, Ending::Straight, 0, 0},    // stop sign: stops, then on across
    {1, Ending::Right, 1, 0},       // right turn, with its indicator
    {2, Ending::Left, 2, 0},        // left turn, with its indicator
    {3, Ending::Straight, 0, 7.5f}, // yield: slow through the junction
    {4, Ending::Straight, 0, 14},   // speed limit 80: picks up speed
    {6, Ending::Straight, 0, 7.5f}, // pedestrian crossing: slow
    {7, Ending::Straight, 0, 0},    // no parking: drives past
    {8, Ending::Right, 1, 0},       // do not enter: turns away
    {9, Ending::Straight, 0, 0},    // no U-turn: on straight
}};

std::vector<Vec3> pathOf(Ending e) {
    std::vector<Vec3> p = {{kLane, 0, kStartZ}, {kLane, 0, kSignZ}, {kLane, 0, -6}};
    switch (e) {
    case Ending::Straight:
        p.push_back({kLane, 0, 8});
        break;
    case Ending::Right: // onto the eastbound lane
        p.insert(p.end(), {{3.8f, 0, -3.8f}, {6.5f, 0, -2.5f}, {16, 0, -2.5f}});
        break;
    case Ending::Left: // across to the westbound lane
        p.insert(p.end(), {{1.2f, 0, 0.5f}, {-2, 0, 2.5f}, {-13, 0, 2.5f}});
        break;
    }
    return p;
}

void actionVolume(Scene& s, GameObject& parent, std::string name, float z, int code,
                  float speed = 0) {
    GameObject& v = s.createObject(std::move(name), &parent);
    v.transform.setPosition({kLane, 0.5f, z});
    auto& box = v.addComponent<BoxCollider>();
    box.setSize({4, 2, 1});
    box.setTrigger(true);
    auto& action = v.addComponent<CarActionListner>();
    action.carAction = code;
    action.camIndex = 1;
    action.pauseTime = 3.5f;
    if (speed > 0) action.speedChange = speed;
}

GameObject& lamp(Scene& s, GameObject& car, std::string name, Color c, std::vector<Vec3> at) {
    GameObject& group = s.createObject(std::move(name), &car);
    int i = 0;
    for (Vec3 p : at)
        gameplay_parts::drawnBox(s, &group, "Lamp" + std::to_string(i++), {0.3f, 0.12f, 0.06f}, c)
            .transform.setLocalPosition(p);
    group.setActive(false);
    return group;
}

void viewpoint(Scene& s, GameObject& views, std::string name, Vec3 at, float yaw, float pitch) {
    gameplay_parts::placeViewpoint(s.createObject(std::move(name), &views), {at, yaw, pitch},
                                   false);
}

} // namespace

LessonModeCutsceneManager* buildLessonCutsceneWorld(Scene& s) {
    using namespace gameplay_parts;
    const std::string file = (dataDirectory() / "levels" / "day.json").string();
    const LevelFileResult loaded = loadLevelFile(file);
    const EnvironmentSpec* env = loaded.file ? loaded.file->environment("Day") : nullptr;
    if (!env) {
        Log::error(
            "Lessons_Cutscene: " +
            (loaded.file ? file + ": no environment for scene 'Day'" : loaded.error.message()) +
            "; the lesson loads without its cutscene");
        return nullptr;
    }
    const LevelFile& levels = *loaded.file;
    buildEnvironment(s, *env, levels);
    buildLight(s, levels, *env, 0);

    // The camera: viewpoint 0 watches the approach, 1 looks at the sign and the junction.
    GameObject& views = s.createObject("CamPoints");
    viewpoint(s, views, "Approach", {0.5f, 4.5f, -53}, 4, 10);
    viewpoint(s, views, "Sign", {-1.5f, 2.2f, -24}, 28, 4);
    GameObject& camObject = s.createObject("CutsceneCamera");
    auto& camera = camObject.addComponent<Camera>();
    camera.backgroundColor = env->sky;
    placeViewpoint(camObject, {{0.5f, 4.5f, -53}, 4, 10}, false);
    auto& lerp = camObject.addComponent<CamLerp>();
    lerp.parent = &views.transform;
    lerp.time2reach = 1.5f;

    // The demonstration car: kinematic, so that the static action volumes report it.
    GameObject& car = s.createObject("CutsceneCar");
    car.tag = "Car";
    car.addComponent<RigidBody>().isKinematic = true;
    car.addComponent<BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
    const std::vector<CarEntry> cars = carCatalogue();
    if (!cars.empty()) addCarLook(s, car, cars.front());
    auto& mover = car.addComponent<PathMover>();
    mover.speed = kPathSpeed;
    auto& demo = car.addComponent<CutsceneCar>();
    demo.carSpline = &mover;
    const Color red{1, 0.05f, 0.05f, 1}, amber{1, 0.6f, 0, 1};
    demo.carBrakesParent =
        &lamp(s, car, "BrakeLamps", red, {{-0.6f, 0.8f, -2.12f}, {0.6f, 0.8f, -2.12f}});
    demo.carReverseParent = &lamp(s, car, "ReverseLamps", Color::white(),
                                  {{-0.3f, 0.7f, -2.12f}, {0.3f, 0.7f, -2.12f}});
    demo.carLeftIndicatorParent =
        &lamp(s, car, "LeftIndicator", amber, {{-0.85f, 0.75f, 2.12f}, {-0.85f, 0.8f, -2.12f}});
    demo.carRightIndicatorParent =
        &lamp(s, car, "RightIndicator", amber, {{0.85f, 0.75f, 2.12f}, {0.85f, 0.8f, -2.12f}});

    GameObject& managerObject = s.createObject("CutsceneManager");
    auto& manager = managerObject.addComponent<LessonModeCutsceneManager>();
    manager.playerCar = &car;
    manager.pathMover = &mover;

    const std::vector<LessonText>& lessons = levelCatalogue().lessons;
    GameObject& scenes = s.createObject("CutScenes");
    GameObject& spawns = s.createObject("SpawnPositions");
    for (const Act& a : kActs) {
        const std::size_t i = std::size_t(a.level);
        if (manager.pathManager.size() <= i) {
            manager.pathManager.resize(i + 1);
            manager.cutScenes.resize(i + 1, nullptr);
            manager.spawnPosition.resize(i + 1, nullptr);
        }
        manager.pathManager[i] = pathOf(a.ending);
        GameObject& spawn = s.createObject("Spawn" + std::to_string(a.level), &spawns);
        spawn.transform.setPosition({kLane, 0, kStartZ});
        manager.spawnPosition[i] = &spawn;

        GameObject& act = s.createObject("Cutscene" + std::to_string(a.level), &scenes);
        if (a.indicator) actionVolume(s, act, "Indicator", -30, a.indicator);
        actionVolume(s, act, "Brakes", kSignZ - 3, 4);
        actionVolume(s, act, "SignInfo", kSignZ, 6);
        if (a.indicator) actionVolume(s, act, "IndicatorOff", -4, 3);
        if (a.speedAfter > 0) actionVolume(s, act, "Speed", kSignZ + 3, 9, a.speedAfter);
        const std::string picture = i < lessons.size() ? lessons[i].sign : std::string();
        if (!picture.empty())
            buildSignPosts(s, &act, {{"SignPost", picture, {kLane + 4, 0, kSignZ + 2}, 180}});
        act.setActive(false);
        manager.cutScenes[i] = &act;
    }
    for (const LessonText& lesson : lessons) {
        manager.descriptions.push_back(lesson.description);
        manager.roadSigns.push_back(lesson.sign);
    }
    return &manager;
}

} // namespace kb
