// Frame-loop overhead: a scene of 1,000 idle behaviours, beside a bare loop that makes
// the same virtual calls on plain objects.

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

struct BareBase {
    virtual ~BareBase() = default;
    virtual void update() = 0;
};
struct BareIdle : BareBase {
    void update() override { benchmark::DoNotOptimize(this); }
};

// The bare loop: 1,000 virtual update calls per frame.
void BareLoop1000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> objects;
    for (int i = 0; i < 1000; ++i)
        objects.push_back(std::make_unique<BareIdle>());
    for (auto _ : state)
        for (auto& o : objects)
            o->update();
}
BENCHMARK(BareLoop1000VirtualCalls);

} // namespace
