// The idle class of the bare loops (see bare_objects.h); no benchmarks of its own.

#include "bare_objects.h"

#include <benchmark/benchmark.h>

namespace kb::bench {

namespace {
struct IdleBareObject : BareObject {
    void fixedUpdate() override { benchmark::DoNotOptimize(this); }
    void update() override { benchmark::DoNotOptimize(this); }
    void lateUpdate() override { benchmark::DoNotOptimize(this); }
};
} // namespace

std::unique_ptr<BareObject> makeIdleBareObject() {
    return std::make_unique<IdleBareObject>();
}

} // namespace kb::bench
