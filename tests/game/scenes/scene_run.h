#pragma once
// A run of the game's scenes in process: the engine with the systems a game run plugs in
// (physics, tweens, interface, rendering and audio on their null backends, the device and
// an in-memory store) and the game's scene list registered, as the app's Game does.
// The app's own Game lives in the runner library, which these tests do not link; the
// kerbside binary itself is run by the headless test.

#include "audio/audio_system.h"
#include "audio/null_audio_backend.h"
#include "core/core.h"
#include "device/device.h"
#include "physics/physics_world.h"
#include "prefs/prefs.h"
#include "render/null_render_backend.h"
#include "render/render_system.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kb::test {

struct SceneRun : ::testing::Test {
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    PhysicsWorld physics; // outlives the engine
    Engine engine;
    TweenSystem tweens{engine};
    UiSystem ui{engine};
    NullRenderBackend nullRenderer;
    RenderSystem rendering{engine, nullRenderer};
    NullAudioBackend nullAudio;
    AudioSystem audio{engine, nullAudio};
    Device device;

    // Without `registerScenes` the test registers them itself (its own data directory).
    explicit SceneRun(bool registerScenes = true) {
        Log::setEcho(false);
        engine.addSystem(physics);
        engine.setService<PhysicsWorld>(&physics);
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.setService<UiSystem>(&ui);
        ui.setScreenSize(1280, 720);
        if (registerScenes) registerGameScenes(engine);
    }
    ~SceneRun() override {
        engine.shutdown();
        engine.removeSystem(physics);
    }

    // Loads `scene` for mode `mode`, level `level`, car `car`.
    void play(const std::string& scene, float mode, int level, int car = 0) {
        store->setFloat(keys::Mode, mode);
        store->setFloat(keys::SelectedLevel, float(level));
        store->setInt(keys::SelectedVehicleIndex, car);
        ASSERT_TRUE(engine.loadSceneNow(scene)) << log.text();
    }

    void frame() { engine.runFrame(kFrameSeconds); }
    void seconds(double s) {
        for (int n = int(s / kFrameSeconds + 0.5); n > 0; --n)
            frame();
    }
    // Frames until `done` holds; false after `limitSeconds` of frames.
    bool runUntil(const std::function<bool()>& done, double limitSeconds) {
        for (int n = int(limitSeconds / kFrameSeconds); n > 0; --n) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    std::string sceneName() const {
        return engine.activeScene() ? engine.activeScene()->name() : std::string();
    }
};

} // namespace kb::test
