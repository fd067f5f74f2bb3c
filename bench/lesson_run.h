#pragma once
// What the benchmarks that play the "Day" lesson share: a quiet headless run's options, the
// start of lesson mission 1 under the autopilot, and which scene is showing.

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <string>
#include <string_view>

namespace kb::bench {

inline RunOptions headlessOptions() {
    RunOptions options;
    options.headless = true;
    options.quiet = true;
    return options;
}

// Loads lesson mission 1 and turns the autopilot on; false when there is no Day scene.
inline bool startLesson(Game& game) {
    Engine& e = game.engine();
    if (!e.hasScene("Day")) return false;
    game.prefs().setFloat(keys::Mode, 0);
    game.prefs().setFloat(keys::SelectedLevel, 0);
    e.loadScene("Day");
    game.frame();
    auto* pilot = e.service<AutomationAutopilot>();
    std::string error;
    return pilot && pilot->setAutopilot(true, error);
}

inline bool inScene(Game& game, std::string_view name) {
    const Scene* s = game.engine().activeScene();
    return s && s->name() == name;
}

} // namespace kb::bench
