// The cost of the game's busiest steady frame, the "Day" lesson scene with the player car
// driven by the autopilot, and the speed of a whole lesson played headless (null renderer
// and audio) - both on one thread.

#include "lesson_run.h"

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using kb::bench::headlessOptions;
using kb::bench::inScene;
using kb::bench::startLesson;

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
