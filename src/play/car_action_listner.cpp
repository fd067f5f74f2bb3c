// The lesson cutscene's action volumes. The file keeps the registered spelling
// "CarActionListner" on purpose.

#include "play/car_action_listner.h"

#include "path/path_mover.h"
#include "physics/collider.h"

#include <string>

namespace kb {

KB_REGISTER(CarActionListner, KB_FIELD(carAction), KB_FIELD(camIndex), KB_FIELD(pauseTime),
            KB_FIELD(speedChange))

namespace {

// The cutscene car (CutsceneCar) and the lesson cutscene manager are not part of the game
// yet; their calls are skipped with one line naming the call.
void cutsceneCallAbsent(std::string_view owner, std::string_view call) {
    Log::info("CarActionListner: no " + std::string(owner) + " in this scene; " +
              std::string(call) + " skipped");
}

} // namespace

void CarActionListner::onTriggerEnter(Collider& other) {
    GameObject& car = other.gameObject();
    if (!car.compareTag("Car")) return;
    // The cutscene car's path mover (CutsceneCar.carSpline) travels with the car.
    PathMover* path = car.getComponentInParent<PathMover>();
    auto withPath = [&](auto&& action) {
        if (path)
            action(*path);
        else
            Log::warning("CarActionListner: '" + car.name + "' has no path mover; action " +
                         std::to_string(carAction) + " skipped");
    };

    // The checks run in this order, each on the current code, so one action runs.
    if (carAction == 1) {
        cutsceneCallAbsent("CutsceneCar", "rightIndicatorOn");
    } else if (carAction == 2) {
        cutsceneCallAbsent("CutsceneCar", "leftIndicatorOn");
    } else if (carAction == 3) {
        cutsceneCallAbsent("CutsceneCar", "rightIndicatorOFF and leftIndicatorOFF");
    } else if (carAction == 9) {
        withPath([&](PathMover& p) { p.changeSpeed(speedChange); });
    } else if (carAction == 5) {
        // CutsceneCar::instance->lerpToCar(0): the camera back to the car at once.
        cutsceneCallAbsent("CutsceneCar", "lerpToCar(0)");
    } else if (carAction == 6) {
        // LessonModeCutsceneManager::instance->showSignInfo().
        cutsceneCallAbsent("LessonModeCutsceneManager", "showSignInfo");
        withPath([&](PathMover& p) { p.pauseFor(pauseTime + 1); });
        // CutsceneCar::instance->lerpToCamPoint(int(camIndex)), then lerpToCar(pauseTime).
        cutsceneCallAbsent("CutsceneCar",
                           "lerpToCamPoint(" + std::to_string(int(camIndex)) + ") and lerpToCar");
    } else if (carAction == 7) {
        withPath([](PathMover& p) { p.stop(); });
    } else if (carAction == 4) {
        cutsceneCallAbsent("CutsceneCar", "brakesOn");
    }
}

} // namespace kb
