#pragma once
// One level of the campaign played by the autopilot through real physics, from its scene
// load to the result scene, as the campaign tests of every mode do it. A level is played
// only once the game's own level check passes it, so that a level that cannot be won is
// named with the field to fix rather than left for the autopilot to stumble on.

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "data/data_directory.h"
#include "data/level_check.h"
#include "data/level_data.h"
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

// What the loader and the level check find wrong with level `level` of `file` (a path
// under the data directory, such as "levels/day.json"), one problem a line; empty when
// nothing is.
inline std::string levelProblems(const std::string& file, int level) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / file).string());
    if (!r.file) return r.error.message();
    if (level < 0 || level >= int(r.file->levels.size()))
        return file + " has no level " + std::to_string(level);
    const std::string field = "levels[" + std::to_string(level) + "]";
    std::string problems;
    for (const DataError& e : checkLevelPlacement(*r.file))
        if (e.field == field || e.field.starts_with(field + ".")) problems += e.message() + "\n";
    return problems;
}

// Checks level `level` of `file`, then loads `scene` at that level of mode `mode` and
// drives it under the autopilot until "GameOver", for at most `limitSeconds` on the clock.
inline CampaignRun playLevel(Game& game, const std::string& file, float mode, int level,
                             const std::string& scene, double limitSeconds) {
    CampaignRun run;
    if (const std::string problems = levelProblems(file, level); !problems.empty()) {
        run.failure = "the level check refuses it:\n" + problems;
        return run;
    }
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
