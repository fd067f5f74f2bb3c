#pragma once
// The whole game with the garage scene loaded: its hub, car browser, dialogues and
// panels as the player meets them. Taps go through the interface as a script's `tap`
// does; the clock runs in the game's own 60 frames a second.

#include "app/game.h"
#include "core/calendar.h"
#include "core/core.h"
#include "device/device.h"
#include "garage/vehicle_selection.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kb::test {

struct GarageFixture : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};

    ~GarageFixture() override {
        VehicleSelection::quitApplication = nullptr;
        Calendar::setFixed(std::nullopt);
    }

    PrefStore& prefs() { return game.prefs(); }
    Engine& engine() { return game.engine(); }

    // One garage entry: loads the scene and runs its first frame.
    void enter() {
        ASSERT_TRUE(engine().loadSceneNow(sceneNames::Garage));
        game.frame();
    }
    void wait(double seconds) {
        const double until = engine().clock().time + seconds;
        while (engine().clock().time + kTimeEpsilon < until)
            game.frame();
    }

    UIManager& hub() { return *UIManager::instance; }
    VehicleSelection& browser() { return *VehicleSelection::instance; }

    GameObject& at(std::string_view path) {
        GameObject* o = engine().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // A tap as the player makes it; false (with the reason) when it cannot happen.
    ::testing::AssertionResult tap(std::string_view path) {
        GameObject* o = engine().find(path);
        if (!o) return ::testing::AssertionFailure() << "no object at " << path;
        const TapResult r = game.ui().tapObject(*o);
        if (!r.ok)
            return ::testing::AssertionFailure() << "cannot tap " << path << ": " << r.reason;
        return ::testing::AssertionSuccess();
    }
    static bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }
    static bool interactable(const GameObject* o) {
        const Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->isInteractable();
    }
};

} // namespace kb::test
