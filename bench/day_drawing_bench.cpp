// The GL renderer drawing the game's busiest steady frame: the "Day" lesson scene at
// 1280 x 720 with the autopilot driving, drawn offscreen (Mesa's software rasteriser
// here; LP_NUM_THREADS sets its threads). Each timed iteration draws one frame and waits
// for it to finish; the game's own logic runs between iterations, untimed. The counters
// are the draw calls and the meshes of the last frame, and the processor time the drawing
// took on all of the process's threads (the rasteriser's included), which a busy machine
// disturbs less than the wall-clock time.

#include "lesson_run.h"

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "render/egl_offscreen_surface.h"
#include "render/opengl_render_backend.h"
#include "state/keys.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

constexpr int kWidth = 1280, kHeight = 720;

void BM_DayFrameDrawn(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::RunOptions options;
    options.headless = true;
    options.quiet = true;
    options.width = kWidth;
    options.height = kHeight;
    kb::Game game{options, kb::Settings{}};
    std::string error;
    auto surface = kb::EglOffscreenSurface::create(kWidth, kHeight, error);
    if (!surface) {
        state.SkipWithError(("no offscreen OpenGL ES 3 context: " + error).c_str());
        return;
    }
    kb::OpenGlRenderBackend gl(*surface, &game.ui());
    gl.finishEachFrame = true;
    if (!gl.canDraw() || !kb::bench::startLesson(game)) {
        state.SkipWithError("no renderer or no Day scene");
        return;
    }
    // A second of driving first, so that every mesh and texture is on the GPU.
    for (int i = 0; i < 60; ++i)
        game.frame();
    double drawingCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.frame();
        if (!kb::bench::inScene(game, "Day")) {
            while (!kb::bench::inScene(game, "GameOver") && !kb::bench::inScene(game, "Day"))
                game.frame();
            kb::bench::startLesson(game);
        }
        state.ResumeTiming();
        const double began = processCpuMs();
        gl.drawFrame(*game.engine().activeScene(), game.engine().persistentObjects());
        drawingCpuMs += processCpuMs() - began;
    }
    state.counters["cpu_ms_all_threads"] = drawingCpuMs / double(state.iterations());
    state.counters["draw_calls"] = gl.lastFrame().drawCalls;
    state.counters["meshes"] = gl.lastFrame().meshesDrawn;
}
BENCHMARK(BM_DayFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
