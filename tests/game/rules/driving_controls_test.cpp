// The game's indicator buttons on the driving display: taps on the dashboard's buttons
// toggle the car's indicators exactly once each, with the lit and unlit pictures; the
// dashboard's own indicator handling is taken over while its engine start keeps working.

#include "rules/driving_controls.h"

#include "app/game.h"
#include "core/core.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "vehicle/car_template.h"
#include "vehicle/dashboard.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Builds a small canvas on which the Dashboard and DrivingControls share the same two indicator
// buttons, then taps them through the UI system and checks the car's indicator state and the
// button pictures. The scene is only registered in the constructor; each load builds it anew from
// the flags, so a test sets withDashboard or withCar first. The frame that load runs lets
// DrivingControls take the indicators over, and taps make sense only after it. The object pointers
// always refer to the scene built last.
struct ButtonsFixture : ::testing::Test {
    // Declared before the game and so destroyed after it, which keeps the capture in place while
    // the game shuts down.
    LogCapture quiet;
    std::unique_ptr<Game> game;
    // Both flags are read while the scene is built; changing one after load has no effect until
    // the next load.
    bool withDashboard = true;
    bool withCar = true;
    GameObject* leftObject = nullptr;
    GameObject* rightObject = nullptr;
    GameObject* engineObject = nullptr;

    // The builder holds a pointer to this fixture, which owns the game, so it cannot outlive what
    // it points to.
    ButtonsFixture() {
        RunOptions options;
        options.quiet = true;
        game = std::make_unique<Game>(options, Settings{});
        game->engine().registerScene("ButtonsTest", [this](Scene& s) { build(s); });
    }

    // The picture starts as "unset", which is neither a lit nor an unlit name, so a test can tell
    // a picture that was never written from one that was switched off.
    static Button& button(Scene& s, GameObject& parent, const char* name, Vec2 position) {
        GameObject& o = s.createObject(name, &parent);
        auto& rect = o.addComponent<RectTransform>();
        rect.anchoredPosition = position;
        rect.sizeDelta = {120, 80};
        o.addComponent<Image>().sprite = "unset";
        return o.addComponent<Button>();
    }

    // Dashboard and DrivingControls get the same buttons on purpose. If both acted on a tap, the
    // indicator would toggle twice and a single L from Off would end at Off again. The buttons lie
    // further apart than their size of 120 by 80, so a tap meets just one of them.
    void build(Scene& s) {
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        Button& left = button(s, canvas, "LeftIndicator", {-200, 0});
        Button& right = button(s, canvas, "RightIndicator", {200, 0});
        Button& engineStart = button(s, canvas, "EngineStart", {0, -300});
        leftObject = &left.gameObject();
        rightObject = &right.gameObject();
        engineObject = &engineStart.gameObject();
        if (withDashboard) {
            auto& dash = canvas.addComponent<Dashboard>();
            dash.leftIndicatorButton = &left;
            dash.rightIndicatorButton = &right;
            dash.engineStartButton = &engineStart;
        }
        auto& b = canvas.addComponent<DrivingControls>();
        b.leftIndicatorButton = leftObject;
        b.rightIndicatorButton = rightObject;
        b.leftIndicatorBlinkOnSprite = "leftOn";
        b.leftIndicatorBlinkOffSprite = "leftOff";
        b.rightIndicatorBlinkOnSprite = "rightOn";
        b.rightIndicatorBlinkOffSprite = "rightOff";

        if (withCar) {
            GameObject& car = buildCar(s, nullptr, CarSpec{});
            car.getComponent<VehicleController>()->isPlayer = true;
        }
    }

    // A failed assertion returns from this helper only; the calling test goes on.
    void load() {
        ASSERT_TRUE(game->engine().loadSceneNow("ButtonsTest"));
        game->frame(); // scene start: the takeover
    }
    // Goes through the UI system instead of calling the handler, so a button that cannot be
    // reached fails with the reason. The frame afterwards lets the press take effect before the
    // next tap or check.
    void tap(GameObject& o) {
        const TapResult r = game->ui().tapObject(o);
        ASSERT_TRUE(r.ok) << o.name << ": " << r.reason;
        game->frame();
    }
    static const std::string& picture(const GameObject* o) {
        return o->getComponent<Image>()->sprite;
    }
};

TEST_F(ButtonsFixture, EachTapTogglesOnceWithItsPictures) {
    struct Case {
        const char* taps; // L and R, in order
        IndicatorState start;
        IndicatorState state;
        const char* left;
        const char* right;
    };
    // Pressing the lit side switches it off, pressing the other side moves the light across. For
    // "LR" the state goes from Off to Left to Right, and the left picture must go back to unlit on
    // the second tap.
    const Case cases[] = {
        {"L", IndicatorState::Off, IndicatorState::Left, "leftOn", "rightOff"},
        {"LL", IndicatorState::Off, IndicatorState::Off, "leftOff", "rightOff"},
        {"LR", IndicatorState::Off, IndicatorState::Right, "leftOff", "rightOn"},
        {"R", IndicatorState::Off, IndicatorState::Right, "leftOff", "rightOn"},
        {"RR", IndicatorState::Off, IndicatorState::Off, "leftOff", "rightOff"},
        {"RL", IndicatorState::Off, IndicatorState::Left, "leftOn", "rightOff"},
        {"LLL", IndicatorState::Off, IndicatorState::Left, "leftOn", "rightOff"},
        // From the hazards a press switches to its side.
        {"L", IndicatorState::All, IndicatorState::Left, "leftOn", "rightOff"},
        {"R", IndicatorState::All, IndicatorState::Right, "leftOff", "rightOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taps) + " from state " + std::to_string(int(c.start)));
        load();
        // Set directly, without a button, because no tap in these rows leads to the hazard state.
        PlayerVehicle::active()->setIndicator(c.start);
        // The display starts unlit, as the scene sets it.
        leftObject->getComponent<Image>()->sprite = "leftOff";
        rightObject->getComponent<Image>()->sprite = "rightOff";
        // One character is one tap, and whatever is not L taps the right button.
        for (const char* t = c.taps; *t; ++t)
            tap(*t == 'L' ? *leftObject : *rightObject);
        EXPECT_EQ(PlayerVehicle::active()->indicatorState, c.state);
        EXPECT_EQ(picture(leftObject), c.left);
        EXPECT_EQ(picture(rightObject), c.right);
    }
}

TEST_F(ButtonsFixture, TakesTheIndicatorsOverFromTheDashboardButKeepsItsEngineStart) {
    load();
    ASSERT_TRUE(Dashboard::instance);
    // The flag covers the indicators only: the engine button, still handled by the dashboard, has
    // to work below.
    EXPECT_FALSE(Dashboard::instance->handleButtons);
    VehicleController& car = *PlayerVehicle::active();
    // Shows that the engine is off beforehand, so that the tap must be what starts it.
    EXPECT_FALSE(car.engineRunning());
    tap(*engineObject);
    EXPECT_TRUE(car.engineRunning());
}

TEST_F(ButtonsFixture, WithoutAPlayerCarAPressChangesNothing) {
    withCar = false;
    LogCapture log;
    load();
    tap(*leftObject);
    tap(*rightObject);
    // Still the name given at build time, so the press wrote no picture at all, not even an unlit
    // one.
    EXPECT_EQ(picture(leftObject), "unset");
    EXPECT_EQ(picture(rightObject), "unset");
    EXPECT_TRUE(log.contains("no active player car; left indicator skipped")) << log.text();
}

TEST_F(ButtonsFixture, WithoutADashboardTheOperationsStillToggle) {
    withDashboard = false;
    LogCapture log;
    load();
    EXPECT_TRUE(log.contains("no Dashboard")) << log.text();
    DrivingControls& b = *DrivingControls::instance;
    // Called directly, so this covers the operation itself and not the path from a tap to it.
    b.pressLeftIndicator();
    EXPECT_EQ(PlayerVehicle::active()->indicatorState, IndicatorState::Left);
    EXPECT_EQ(picture(leftObject), "leftOn");
    // Turning the pictures off must leave the indicator at Left.
    b.showLeftBlinkOff();
    b.showRightBlinkOff();
    EXPECT_EQ(picture(leftObject), "leftOff");
    EXPECT_EQ(picture(rightObject), "rightOff");
    EXPECT_EQ(PlayerVehicle::active()->indicatorState, IndicatorState::Left)
        << "pictures only: the state is the checkers' to switch";
}

TEST_F(ButtonsFixture, ButtonsWithoutAnImageAreLoggedNotDereferenced) {
    LogCapture log;
    load();
    DrivingControls& b = *DrivingControls::instance;
    // Removed after load, so the scene has started with both buttons in place. A left press also
    // has to show the right side unlit, and that is where the absent object is met; the car's
    // state must change all the same.
    b.rightIndicatorButton = nullptr;
    tap(*leftObject);
    EXPECT_EQ(PlayerVehicle::active()->indicatorState, IndicatorState::Left);
    EXPECT_TRUE(log.contains("rightIndicatorButton has no button object")) << log.text();
}

} // namespace
} // namespace kb
