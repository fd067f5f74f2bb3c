// Frame-loop overhead: a scene of 1,000 idle behaviours, beside bare loops that make
// the same virtual calls on plain objects: one call each, and the engine's three passes.

#include "bare_objects.h"
#include "core/core.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Idle : public kb::Behaviour {
public:
    void update() override { benchmark::DoNotOptimize(this); }
    void fixedUpdate() override { benchmark::DoNotOptimize(this); }
    void lateUpdate() override { benchmark::DoNotOptimize(this); }
};

void FrameLoop1000IdleBehaviours(benchmark::State& state) {
    kb::LogCapture quiet;
    kb::Engine engine;
    engine.registerScene("Idle", [](kb::Scene& s) {
        // Ten groups of a hundred, as a scene editor would nest them.
        for (int g = 0; g < 10; ++g) {
            kb::GameObject& group = s.createObject("Group" + std::to_string(g));
            for (int i = 0; i < 100; ++i)
                s.createObject("Obj" + std::to_string(i), &group).addComponent<Idle>();
        }
    });
    engine.loadSceneNow("Idle");
    for (int i = 0; i < 10; ++i)
        engine.runFrame(1.0f / 60);
    for (auto _ : state)
        engine.runFrame(1.0f / 60);
    state.counters["behaviours"] = 1000;
}
BENCHMARK(FrameLoop1000IdleBehaviours);

std::vector<std::unique_ptr<kb::bench::BareObject>> bareObjects() {
    std::vector<std::unique_ptr<kb::bench::BareObject>> objects;
    for (int i = 0; i < 1000; ++i)
        objects.push_back(kb::bench::makeIdleBareObject());
    return objects;
}

// The bare loop: 1,000 virtual update calls per frame.
void BareLoop1000VirtualCalls(benchmark::State& state) {
    const auto objects = bareObjects();
    for (auto _ : state)
        for (auto& o : objects)
            o->update();
}
BENCHMARK(BareLoop1000VirtualCalls);

// The engine's three passes bare: fixedUpdate in the frames that have a physics step
// (five of six at 60 frames a second and a 0.02 s step), then update, then lateUpdate.
void BareLoop1000ThreeVirtualCalls(benchmark::State& state) {
    const auto objects = bareObjects();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 6 != 0)
            for (auto& o : objects)
                o->fixedUpdate();
        for (auto& o : objects)
            o->update();
        for (auto& o : objects)
            o->lateUpdate();
    }
}
BENCHMARK(BareLoop1000ThreeVirtualCalls);

} // namespace
