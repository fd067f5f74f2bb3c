#pragma once
// The pieces of the gameplay scene builder, one file each, and what they share. Private to
// src/scenes/: gameplay_scene.cpp assembles the pieces in their creation order.
//
//   gameplay_hud.cpp      the canvas: gameplay manager, driving display and controls,
//                         parking bar and counter, notifications, pause and other panels
//   gameplay_cameras.cpp  driving camera (chase, continue glide, finish glide), preview and
//                         fly-over cameras of the parking scenes
//   gameplay_world.cpp    environment blocks, the level's light, AI traffic, the navigation
//                         arrow, the player car templates
//   gameplay_levels.cpp   start points, missions with their checkpoints, parking zones and
//                         boxes, obstacles
//   town_look.cpp         the look of the environment: textures, models, kerbs, markings,
//                         props
//   gameplay_rules.cpp    the rule furniture of each mission: sign checkers, crossings,
//                         U-turn detectors, traffic lights, indicator checkers, sign posts
//   gameplay_tutorial.cpp the lessons' sign guide, controls tutorial and tutorial volumes
//   gameplay_start_options.cpp  the game's driving controls (prompts, belt, horn, views),
//                         the start options of each level and the generic traffic

#include "core/engine.h"
#include "data/car_data.h"
#include "data/level_data.h"

#include <string>
#include <vector>

namespace kb {

class Camera;
class CamLerp;
class ControlButton;
class Dashboard;
class DrivingControls;
class GamePlayManager;
class Joystick;
class MobileControls;
class ParkingCutsceneManager;
class SteeringWheel;

namespace gameplay_parts {

// ---- gameplay_hud.cpp ----

// One layout of the driving controls.
struct HandSet {
    GameObject* root = nullptr;
    std::vector<ControlButton*> buttons; // gas, brake, left, right
    SteeringWheel* wheel = nullptr;
    Joystick* joystick = nullptr;
};

// The canvas as its pieces fill it; the assembly reads the manager and the fade screen.
struct Display {
    GamePlayManager* manager = nullptr;
    MobileControls* controls = nullptr;
    DrivingControls* drivingControls = nullptr; // beside `controls`
    HandSet left, right;
    GameObject* root = nullptr;
    GameObject* fade = nullptr; // parking scenes: the fly-over's fade screen
};

// The whole canvas "Canvas", in creation order: the driving display's Dashboard sits on
// the canvas object before the GamePlayManager, whose creation step hides its gauges in
// parking mode.
Display buildDisplay(Scene& s, const LevelFile& levels, bool parkingScene);

// ---- gameplay_cameras.cpp ----

// Places `o` at a viewpoint, in its parent's space when `local`, else in the world's.
void placeViewpoint(GameObject& o, const ViewpointSpec& v, bool local);

struct Cameras {
    Camera* driving = nullptr;
    CamLerp* finish = nullptr;
};

Cameras buildCameras(Scene& s, const LevelFile& levels, const EnvironmentSpec& env,
                     bool parkingScene);

// ---- gameplay_world.cpp ----

// A drawn box; `centreY` lifts it so that the figures's position is its base.
GameObject& drawnBox(Scene& s, GameObject* parent, std::string name, Vec3 size, Color color,
                     std::string mesh = "cube");
// A block of the environment or an obstacle, standing on its position, in its look
// (dressBlock; parked cars take the styles of `cars` in turn).
void buildBlock(Scene& s, GameObject* parent, const BlockSpec& b, const std::vector<CarEntry>& cars,
                int& variety);
// The environment's blocks and dressing; its props stand clear of what the levels of
// `levels` put on the ground.
void buildEnvironment(Scene& s, const EnvironmentSpec& env, const LevelFile& levels);
void buildLight(Scene& s, const LevelFile& levels, const EnvironmentSpec& env, int level);

// ---- town_look.cpp ----

// Gives a block built by buildBlock its look: a texture (roads, pavements, grass) or a
// model in place of its box (buildings, fences, lamps, parked cars); `variety` counts the
// blocks given a varied look so far.
void dressBlock(Scene& s, GameObject& block, const BlockSpec& b, const std::vector<CarEntry>& cars,
                int& variety);
// The kerbs, painted markings and props of the environment, under `root`.
void dressEnvironment(Scene& s, GameObject& root, const EnvironmentSpec& env,
                      const LevelFile& levels);
GameObject& buildTraffic(Scene& s, const TrafficSpec& t);
void buildArrow(Scene& s);

// ---- gameplay_levels.cpp ----

// One mission per level under "Missions" and its start under "SpawnPoints", handed to `gm`.
void buildLevels(Scene& s, const LevelFile& levels, GamePlayManager& gm);

// ---- gameplay_rules.cpp ----

// The mission's "Rules" and "Signs".
void buildRules(Scene& s, GameObject* mission, const std::vector<RuleSpec>& rules);
void buildSignPosts(Scene& s, GameObject* mission, const std::vector<SignPostSpec>& signs);

// ---- gameplay_start_options.cpp ----

// DrivingControls beside the display's MobileControls, with its own buttons, and the
// overlay CustomLevelUi on the canvas; right after the driving display, so that the
// panels draw over its buttons.
void buildDrivingControls(Scene& s, Display& d, Dashboard& dash);
// One CustomizeLevel per level under "LevelOptions", only `selectedLevel`'s active, and
// the generic traffic template they place.
void buildLevelOptions(Scene& s, const LevelFile& levels, int selectedLevel, GamePlayManager& gm);
// PauseSettings on the pause panel: the steering sensitivity bar, the sound and music
// switches.
void buildPauseSettings(Scene& s, Display& d, GameObject& pausePanel);
// The posed camera path of every level with a fly-over.
void buildFlyoverPaths(ParkingCutsceneManager& cutscene, const LevelFile& levels);

// ---- gameplay_tutorial.cpp ----

// Lessons: the sign guide, the controls tutorial and each level's tutorial volume (under
// its mission).
void buildTutorial(Scene& s, const Display& d, const LevelFile& levels, GamePlayManager& gm);

} // namespace gameplay_parts

} // namespace kb
