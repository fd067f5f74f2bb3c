// A parsed level, played: a level file the loader accepts is built into its gameplay
// scene (its first environment, in the file's mode) and driven by the autopilot for 300
// frames of real physics, so that every value that reaches the physics world, the
// traffic or the rule furniture is covered, not only the loader.

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "data/car_data.h"
#include "data/level_data.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"
#include "prefs/prefs.h"
#include "scenes/gameplay_scene.h"
#include "state/keys.h"
#include "vehicle/player_vehicle.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One game for the whole run, headless, its store in memory, as a test's Game.
kb::Game& game() {
    static kb::Game* g = [] {
        kb::RunOptions options;
        options.headless = true;
        options.quiet = true;
        return new kb::Game(options, kb::Settings{});
    }();
    return *g;
}

const std::vector<kb::CarEntry>& cars() {
    static const std::vector<kb::CarEntry> list = [] {
        kb::CarFileResult r = kb::loadCarFile(KERBSIDE_DATA_DIR "/cars.json");
        if (!r.cars) std::abort(); // the repository's own car list must load
        return std::move(*r.cars);
    }();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    kb::LevelFileResult r = kb::parseLevelFile(kb::fuzz::text(data, size), "fuzz.json");
    // KERBSIDE_FUZZ_TRACE=1: say what became of the input (whether a seed reaches the physics).
    static const bool trace = std::getenv("KERBSIDE_FUZZ_TRACE") != nullptr;
    if (!r.file || r.file->environments.empty() || r.file->levels.empty()) {
        if (trace) std::fprintf(stderr, "level_play: refused: %s\n", r.error.message().c_str());
        return 0;
    }
    const auto file = std::make_shared<const kb::LevelFile>(std::move(*r.file));

    kb::Game& g = game();
    kb::Engine& engine = g.engine();
    // The level: the input's size picks one, so that every level of a file gets its turn.
    const int level = int(size % file->levels.size());
    g.prefs().setFloat(kb::keys::Mode, float(file->mode));
    g.prefs().setFloat(kb::keys::SelectedLevel, float(level));
    g.prefs().setInt(kb::keys::SelectedVehicleIndex, 0);
    engine.registerScene("Fuzz Level", [file](kb::Scene& s) {
        kb::buildGameplayScene(s, *file, file->environments.front(), cars());
    });
    if (!engine.loadSceneNow("Fuzz Level")) {
        if (trace) std::fprintf(stderr, "level_play: the scene did not load\n");
        return 0;
    }
    g.frame();
    std::string error;
    if (auto* pilot = engine.service<kb::AutomationAutopilot>()) pilot->setAutopilot(true, error);
    if (trace && !error.empty())
        std::fprintf(stderr, "level_play: no autopilot: %s\n", error.c_str());
    for (int frame = 0; frame < 300; ++frame)
        g.frame();
    if (trace) {
        const kb::GameObject* car =
            kb::PlayerVehicle::active() ? &kb::PlayerVehicle::active()->gameObject() : nullptr;
        const kb::Vec3 at = car ? car->transform.position() : kb::Vec3{};
        std::fprintf(
            stderr,
            "level_play: level %d of %zu in '%s' played 300 frames; car %s at (%.1f, %.1f, %.1f)\n",
            level, file->levels.size(), file->environments.front().scene.c_str(),
            car ? "found" : "missing", at.x, at.y, at.z);
    }
    engine.registerScene("Fuzz Empty", [](kb::Scene&) {});
    engine.loadSceneNow("Fuzz Empty");
    return 0;
}
