#pragma once
// One level of the campaign played by the autopilot through real physics, from its scene
// load to the result scene, as the campaign tests of every mode do it.

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <sstream>
#include <string>

namespace kb::test {

struct CampaignRun {
    bool reachedResult = false;
    double gameSeconds = 0;  // game time, which runs slow while a box's bar fills
    double clockSeconds = 0; // what a player waits
    int recoveries = 0;      // the autopilot's stuck recoveries
    std::string failure;     // why it did not reach the result scene
};

// Loads `scene` at level `level` of mode `mode` and drives it under the autopilot until
// "GameOver", for at most `limitSeconds` on the clock.
inline CampaignRun playLevel(Game& game, float mode, int level, const std::string& scene,
                             double limitSeconds) {
    CampaignRun run;
    Engine& engine = game.engine();
    game.prefs().setFloat(keys::Mode, mode);
    game.prefs().setFloat(keys::SelectedLevel, float(level));
    if (!engine.loadSceneNow(scene)) {
        run.failure = "scene " + scene + " did not load";
        return run;
    }
    game.frame();
    auto* pilot = static_cast<Autopilot*>(engine.service<AutomationAutopilot>());
    std::string error;
    if (!pilot || !pilot->setAutopilot(true, error)) {
        run.failure = "no autopilot: " + error;
        return run;
    }
    const double start = engine.clock().time;
    const double startClock = engine.clock().unscaledTime;
    auto sceneName = [&] {
        return engine.activeScene() ? engine.activeScene()->name() : std::string();
    };
    while (engine.clock().unscaledTime < startClock + limitSeconds && sceneName() != "GameOver")
        game.frame();
    run.gameSeconds = engine.clock().time - start;
    run.clockSeconds = engine.clock().unscaledTime - startClock;
    run.recoveries = pilot->stuckRecoveries();
    run.reachedResult = sceneName() == "GameOver";
    if (!run.reachedResult) {
        std::ostringstream why;
        why << scene << " level " << level << ": phase " << Autopilot::phaseName(pilot->phase())
            << ", " << run.recoveries << " recoveries";
        run.failure = why.str();
    }
    return run;
}

} // namespace kb::test
