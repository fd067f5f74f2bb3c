// Tween pass cost: 10,000 running tweens advanced once per iteration (one frame), beside
// a bare loop doing the same ease + lerp + store over plain arrays. The counter
// "per_tween" is the time of one frame's pass divided by the number of tweens.

#include "core/core.h"
#include "tween/tween_system.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1e6f; // seconds: no tween ends while the benchmark runs

class Fields : public kb::Behaviour {
public:
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
};

benchmark::Counter perTween() {
    return benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate |
                                           benchmark::Counter::kInvert);
}

// An engine with one scene object, a tween system and `start` run once per tween.
template <class Start>
void runPass(benchmark::State& state, Start start) {
    kb::LogCapture quiet;
    kb::Engine engine;
    kb::TweenSystem tweens{engine};
    engine.addSystem(tweens);
    engine.setService<kb::TweenSystem>(&tweens);
    std::vector<kb::GameObject*> objects;
    Fields* fields = nullptr;
    engine.registerScene("Bench", [&](kb::Scene& s) {
        fields = &s.createObject("Fields").addComponent<Fields>();
        for (int i = 0; i < kTweens; ++i)
            objects.push_back(&s.createObject("O"));
    });
    engine.loadSceneNow("Bench");
    for (int i = 0; i < kTweens; ++i)
        start(tweens, *fields, *objects[std::size_t(i)], i);
    tweens.afterRoutines(); // the first pass reads every start value
    for (auto _ : state) {
        // Only the clock moves: the pass alone is measured, not the rest of the frame.
        engine.clock().time += kFrame;
        engine.clock().unscaledTime += kFrame;
        tweens.afterRoutines();
    }
    benchmark::DoNotOptimize(fields->values.data());
    state.counters["per_tween"] = perTween();
}

void TweenPass10kFloatProperties(benchmark::State& state) {
    const kb::Ease ease = kb::Ease(state.range(0));
    runPass(state, [ease](kb::TweenSystem& t, Fields& f, kb::GameObject&, int i) {
        t.floatProperty(f, f.values[std::size_t(i)], 1, kLong).setEase(ease);
    });
    state.SetLabel(kb::easeName(ease));
}
BENCHMARK(TweenPass10kFloatProperties)
    ->Arg(int(kb::Ease::Linear))
    ->Arg(int(kb::Ease::InOutQuad))
    ->Arg(int(kb::Ease::InOutFlash));

void TweenPass10kLocalMoves(benchmark::State& state) {
    runPass(state, [](kb::TweenSystem& t, Fields&, kb::GameObject& o, int) {
        t.moveLocal(o, {1, 2, 3}, kLong).setEase(kb::Ease::InOutQuad);
    });
}
BENCHMARK(TweenPass10kLocalMoves);

void TweenPass10kValueCallbacks(benchmark::State& state) {
    runPass(state, [](kb::TweenSystem& t, Fields& f, kb::GameObject& o, int i) {
        float* out = &f.values[std::size_t(i)];
        t.value(o, 0, 1, kLong, [out](float v) { *out = v; }).setEase(kb::Ease::InOutQuad);
    });
}
BENCHMARK(TweenPass10kValueCallbacks);

// The bare loop: the same timing, ease and store with nothing else around it.
void BareEaseLerpStore10k(benchmark::State& state) {
    const kb::Ease ease = kb::Ease(state.range(0));
    std::vector<float> from(kTweens, 0.0f), to(kTweens, 1.0f), out(kTweens, 0.0f);
    std::vector<double> startTime(kTweens, 0.0);
    std::vector<float> duration(kTweens, kLong);
    double now = 0;
    for (auto _ : state) {
        now += kFrame;
        for (std::size_t i = 0; i < std::size_t(kTweens); ++i) {
            const float t = float((now - startTime[i]) / duration[i]);
            const float e = kb::evaluateEase(ease, t);
            out[i] = from[i] + (to[i] - from[i]) * e;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_tween"] = perTween();
    state.SetLabel(kb::easeName(ease));
}
BENCHMARK(BareEaseLerpStore10k)
    ->Arg(int(kb::Ease::Linear))
    ->Arg(int(kb::Ease::InOutQuad))
    ->Arg(int(kb::Ease::InOutFlash));

} // namespace
