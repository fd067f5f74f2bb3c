#pragma once
// A game with the result screen in a scene of its own: each open() is one visit of the
// screen with the outcome keys the test wrote. Scenes the screen routes to that this
// build does not have are stand-ins, so a route shows up as the pending scene load.

#include "app/game.h"
#include "core/core.h"
#include "device/device.h"
#include "prefs/prefs.h"
#include "results/win_lose_canvas.h"
#include "scenes/result_screen_builder.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <gtest/gtest.h>

#include <string>

namespace kb::test {

inline constexpr std::string_view kResultScene = "ResultTest";

struct ResultsFixture : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};

    void SetUp() override {
        Engine& e = game.engine();
        e.registerScene(std::string(kResultScene), [](Scene& s) { buildResultScreen(s); });
        for (std::string_view name : {sceneNames::Garage, sceneNames::LessonsCutscene,
                                      sceneNames::SelfCreativeMode, sceneNames::LicenseMode,
                                      sceneNames::Day, sceneNames::CarParking, sceneNames::Airport})
            e.registerScene(std::string(name), [](Scene&) {});
        prefs().setInt(keys::NormalVisit, 1); // no first-visit detour unless a test wants it
        prefs().setInt(keys::ownership(0), 1);
    }

    PrefStore& prefs() { return game.prefs(); }
    Engine& engine() { return game.engine(); }

    void outcome(int status, int mode, int level) {
        prefs().setInt(keys::GameStatus, status);
        prefs().setFloat(keys::Mode, float(mode));
        prefs().setFloat(keys::SelectedLevel, float(level));
    }

    // One visit: builds the screen and runs its first frame (awake, start, setValues).
    Win_Lose_Canvas& open() {
        EXPECT_TRUE(engine().loadSceneNow(kResultScene));
        game.frame();
        Win_Lose_Canvas* w = Win_Lose_Canvas::instance.get();
        EXPECT_NE(w, nullptr);
        return *w;
    }

    float balance() { return prefs().getFloat(keys::TotalEarning); }
    std::string pending() { return std::string(engine().pendingScene()); }

    GameObject& object(std::string_view path) {
        GameObject* o = engine().activeScene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // A player's press: refused when the button is hidden or not interactable.
    bool press(std::string_view path) { return game.ui().tapObject(object(path)).ok; }
    void runSeconds(float seconds) {
        for (float t = 0; t < seconds; t += Game::kFrameSeconds)
            game.frame();
    }
};

} // namespace kb::test
