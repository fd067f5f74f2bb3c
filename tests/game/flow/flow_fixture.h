#pragma once
// A bare engine with the systems the flow behaviours use: the store, the device, the
// interface, the tweens and an analytics queue in memory. Frames are one physics step long, so a
// frame count is a step count.

#include "analytics/analytics.h"
#include "core/core.h"
#include "device/device.h"
#include "prefs/prefs.h"
#include "tween/tween_system.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb::test {

struct FlowFixture : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Analytics analytics{nullptr, {}};
    Engine engine;
    Device device;
    UiSystem ui{engine};
    TweenSystem tweens{engine};

    FlowFixture() {
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.setService<Analytics>(&analytics);
        engine.setService<UiSystem>(&ui);
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
    }
    ~FlowFixture() override { engine.shutdown(); }

    PrefStore& prefs() { return *store; }

    // One frame of exactly one physics step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.runFrame(engine.clock().fixedDeltaTime);
    }
    // Frames of `seconds` in steps of `frame` seconds.
    void advance(double seconds, float frame = 0.01f) {
        const double end = engine.clock().time + seconds;
        while (engine.clock().time + kTimeEpsilon < end)
            engine.runFrame(frame);
    }
    std::string sceneName() const {
        return engine.activeScene() ? engine.activeScene()->name() : std::string();
    }
};

} // namespace kb::test
