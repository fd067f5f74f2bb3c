// The cost of the game's busiest steady frame, the "Day" lesson scene with the player car
// driven by the autopilot, and the speed of a whole lesson played headless (null renderer
// and audio) - both on one thread.

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

kb::RunOptions headlessOptions() {
    kb::RunOptions options;
    options.headless = true;
    options.quiet = true;
    return options;
}

// Loads lesson mission 1 and turns the autopilot on; false when there is no Day scene.
bool startLesson(kb::Game& game) {
    kb::Engine& e = game.engine();
    if (!e.hasScene("Day")) return false;
    game.prefs().setFloat(kb::keys::Mode, 0);
    game.prefs().setFloat(kb::keys::SelectedLevel, 0);
    e.loadScene("Day");
    game.frame();
    auto* pilot = e.service<kb::AutomationAutopilot>();
    std::string error;
    return pilot && pilot->setAutopilot(true, error);
}

bool inScene(kb::Game& game, std::string_view name) {
    const kb::Scene* s = game.engine().activeScene();
    return s && s->name() == name;
}

// One 1/60 s frame of the Day lesson while the autopilot drives it: the level is played
// over and over (the reloads are not timed), so the figure averages the drive, the box
// and the finish scene.
void BM_DayFrame(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{headlessOptions(), kb::Settings{}};
    if (!startLesson(game)) {
        state.SkipWithError("no Day scene registered");
        return;
    }
    for (auto _ : state) {
        game.frame();
        if (!inScene(game, "Day")) {
            state.PauseTiming();
            while (!inScene(game, "GameOver") && !inScene(game, "Day"))
                game.frame();
            startLesson(game);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DayFrame)->Unit(benchmark::kMicrosecond);

// Lesson mission 1 played whole by the autopilot, from the load to the result screen.
// The rate counter is game seconds per wall second.
void BM_LessonUnderAutopilot(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{headlessOptions(), kb::Settings{}};
    kb::Engine& e = game.engine();
    double gameSeconds = 0;
    for (auto _ : state) {
        if (!startLesson(game)) {
            state.SkipWithError("no Day scene registered");
            return;
        }
        const double start = e.clock().unscaledTime;
        // At most ten minutes of game time; the lesson takes well under one.
        for (int i = 0; i < 36000 && !inScene(game, "GameOver"); ++i)
            game.frame();
        if (!inScene(game, "GameOver")) {
            state.SkipWithError("the autopilot did not finish the lesson");
            return;
        }
        gameSeconds += e.clock().unscaledTime - start;
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["lesson_game_s"] = benchmark::Counter(gameSeconds / double(state.iterations()));
}
BENCHMARK(BM_LessonUnderAutopilot)->Unit(benchmark::kMillisecond);

} // namespace
