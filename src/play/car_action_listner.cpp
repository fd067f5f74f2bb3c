// The lesson cutscene's action volumes. The file keeps the registered spelling
// "CarActionListner" on purpose.

#include "play/car_action_listner.h"

#include "path/path_mover.h"
#include "physics/collider.h"
#include "play/cutscene_car.h"
#include "play/lesson_mode_cutscene_manager.h"

#include <string>

namespace kb {

KB_REGISTER(CarActionListner, KB_FIELD(carAction), KB_FIELD(camIndex), KB_FIELD(pauseTime),
            KB_FIELD(speedChange))

namespace {

// The cutscene's car and manager are optional: a scene without them skips the call with
// one line naming it.
CutsceneCar* cutsceneCar(std::string_view call) {
    if (CutsceneCar* car = CutsceneCar::instance.get()) return car;
    Log::info("CarActionListner: no CutsceneCar in this scene; " + std::string(call) + " skipped");
    return nullptr;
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
        if (CutsceneCar* c = cutsceneCar("rightIndicatorOn")) c->rightIndicatorOn();
    } else if (carAction == 2) {
        if (CutsceneCar* c = cutsceneCar("leftIndicatorOn")) c->leftIndicatorOn();
    } else if (carAction == 3) {
        if (CutsceneCar* c = cutsceneCar("rightIndicatorOFF and leftIndicatorOFF")) {
            c->rightIndicatorOFF();
            c->leftIndicatorOFF();
        }
    } else if (carAction == 9) {
        withPath([&](PathMover& p) { p.changeSpeed(speedChange); });
    } else if (carAction == 5) {
        if (CutsceneCar* c = cutsceneCar("lerpToCar(0)")) c->lerpToCar(0);
    } else if (carAction == 6) {
        if (LessonModeCutsceneManager* m = LessonModeCutsceneManager::instance.get())
            m->showSignInfo();
        else
            Log::info("CarActionListner: no LessonModeCutsceneManager in this scene; showSignInfo "
                      "skipped");
        // The pause's end lets the brake lamps go (brakesOFF) and drives on.
        CutsceneCar* c = CutsceneCar::instance.get();
        withPath([&](PathMover& p) {
            p.pauseFor(pauseTime + 1, [c] {
                if (c) c->brakesOFF();
            });
        });
        if (c ||
            cutsceneCar("lerpToCamPoint(" + std::to_string(int(camIndex)) + ") and lerpToCar")) {
            c->lerpToCamPoint(camIndex);
            c->lerpToCar(pauseTime);
        }
    } else if (carAction == 7) {
        withPath([](PathMover& p) { p.stop(); });
    } else if (carAction == 4) {
        if (CutsceneCar* c = cutsceneCar("brakesOn")) c->brakesOn();
    }
}

} // namespace kb
