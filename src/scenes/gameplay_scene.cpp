// The gameplay scene builder: assembles, as a scene editor would, every object that the
// level-play behaviours expect in their scene and wires their fields. The pieces live in
// their own files (gameplay_parts.h lists them); this file puts them in order.
//
// Creation order matters: the driving display's Dashboard sits on the canvas object before
// the GamePlayManager, whose creation step hides its gauges in parking mode; the arrow
// comes before the missions, which target it when they become active.

#include "scenes/gameplay_scene.h"
#include "scenes/gameplay_parts.h"
#include "scenes/ui_build.h"

#include "modes/parking_cutscene_manager.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "rules/driving_controls.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "ui/image.h"
#include "vehicle/chase_camera.h"

#include <string>

namespace kb {

void buildGameplayScene(Scene& s, const LevelFile& levels, const EnvironmentSpec& env,
                        const std::vector<CarEntry>& cars) {
    using namespace gameplay_parts;
    const bool parkingScene = levels.mode == 1 || levels.mode == 3;
    rememberGameplayScene(s.name());

    buildEnvironment(s, env, levels);
    buildLight(s, levels, env, int(prefs().getFloat(keys::SelectedLevel)));
    ui_build::audioManager(s, "music_drive", 0.6f);

    const Display d = buildDisplay(s, levels, parkingScene);

    GamePlayManager& gm = *d.manager;
    buildArrow(s); // before the missions
    const Cameras cams = buildCameras(s, levels, env, parkingScene);
    gm.camLerp = cams.finish;
    d.drivingControls->chaseCamera = cams.driving->gameObject().getComponent<ChaseCamera>();
    if (parkingScene) {
        gm.rotatingCam = s.find("PreviewCamera");
        if (GameObject* cutscene = s.find("ParkingCutscene")) {
            auto& flyover = *cutscene->getComponent<ParkingCutsceneManager>();
            flyover.fadeScreen = d.fade->getComponent<Image>();
            // The fade lets taps through to the continue panel and the prompts.
            flyover.fadeScreen->raycastTarget = false;
            buildFlyoverPaths(flyover, levels);
        }
    }
    // The town's AI traffic, when the environment has lanes; the manager starts it in
    // lesson mode by activating its object.
    gm.trafficSpawner = env.traffic ? &buildTraffic(s, *env.traffic) : nullptr;

    for (const CarEntry& car : cars)
        gm.cars.push_back(playerCarTemplate(car, levels.cameras.carViewpoints));
    buildLevels(s, levels, gm);
    buildTutorial(s, d, levels, gm);
    buildLevelOptions(s, levels, int(prefs().getFloat(keys::SelectedLevel)), gm);

    const int level = int(prefs().getFloat(keys::SelectedLevel));
    if (level < 0 || level >= int(levels.levels.size()))
        Log::error(s.name() + ": mode " + std::to_string(levels.mode) + " has no level " +
                   std::to_string(level) + " (" + std::to_string(levels.levels.size()) +
                   " levels in " + levels.file + "); no mission starts");
}

} // namespace kb
