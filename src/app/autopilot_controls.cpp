// The autopilot's hands: prompts, engine start, seat belt, indicators, pedals and steering (see
// autopilot_controls.h).

#include "app/autopilot_controls.h"

#include "app/autopilot_planning.h"
#include "core/core.h"
#include "play/game_play_manager.h"
#include "rules/customize_level.h"
#include "rules/driving_controls.h"
#include "rules/tutorial_manager.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/ui_system.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {
namespace {

constexpr float kPressSeconds = 0.5f; // a second press waits for the first to take

float moveToward(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

} // namespace

void AutopilotControls::reset() {
    lastEnginePress_ = -1000000;
    lastPromptTap_ = -1000000;
    lastIndicatorPress_ = -1000000;
    lastBeltTap_ = -1000000;
    engineSeenRunning_ = -1;
    engineProblemLogged_ = false;
    indicatorProblemLogged_ = false;
    controlsProblemLogged_ = false;
}

void AutopilotControls::release(MobileControls& controls) {
    controls.releaseAll();
}

bool AutopilotControls::startEngine() {
    if (clock_.step - lastEnginePress_ < clock_.steps(kPressSeconds)) return true;
    lastEnginePress_ = clock_.step;
    Dashboard* dash = Dashboard::instance.get();
    if (!dash) {
        if (!engineProblemLogged_)
            Log::warning("autopilot: the engine is off and there is no dashboard to start it");
        engineProblemLogged_ = true;
        return false;
    }
    UiSystem* ui = engine_.service<UiSystem>();
    if (!dash->engineStartButton || !ui) {
        if (!engineProblemLogged_)
            Log::warning("autopilot: the engine is off and there is no engine-start button");
        engineProblemLogged_ = true;
        return false;
    }
    const TapResult r = ui->clickObject(dash->engineStartButton->gameObject());
    if (r.ok) return true;
    if (!engineProblemLogged_)
        Log::info(std::string("autopilot: cannot tap engine start yet: ") + r.reason +
                  (r.cover ? " " + r.cover->path() : std::string()));
    engineProblemLogged_ = true;
    return false;
}

bool AutopilotControls::answerPrompts() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm || clock_.step - lastPromptTap_ < clock_.steps(kPressSeconds)) return false;
    // Each panel holds one button: OK, continue, or the controls tutorial's OK, GOT IT.
    TutorialManager* tutorial = TutorialManager::instance.get();
    GameObject* controlsTutorial = tutorial ? tutorial->leftHandSideControlTut : nullptr;
    for (GameObject* panel :
         {gm->loadingPlusDescription, gm->pressToContinuePanel, controlsTutorial}) {
        if (!panel || !panel->activeInHierarchy()) continue;
        Button* button = panel->getComponentInChildren<Button>();
        UiSystem* ui = engine_.service<UiSystem>();
        if (!button || !ui) continue;
        lastPromptTap_ = clock_.step;
        const TapResult r = ui->clickObject(button->gameObject());
        if (r.ok) {
            Log::info("autopilot: tapped " + panel->name + "/" + button->gameObject().name);
            return true;
        }
        Log::info("autopilot: cannot tap " + panel->name + "/" + button->gameObject().name +
                  " yet: " + r.reason + (r.cover ? " " + r.cover->path() : std::string()));
    }
    return false;
}

bool AutopilotControls::closeGuide(MobileControls& controls) {
    TutorialManager* tutorial = TutorialManager::instance.get();
    if (!tutorial || !tutorial->isGuideDialougeOn || !controls.brake) return false;
    // A brief press, as a player's: let a held brake up first, so that the press is new.
    if (controls.brake->pressed) {
        controls.brake->release();
        return true;
    }
    if (controls.gas) controls.gas->release();
    hold(*controls.brake, true);
    return true;
}

bool AutopilotControls::waitForSeatBelt() {
    DrivingControls* controls = DrivingControls::instance.get();
    if (!controls || controls->isSeatBeltFasten) return false;
    if (engineSeenRunning_ < 0) engineSeenRunning_ = clock_.step;
    Image* belt = controls->seatBeltButton;
    UiSystem* ui = engine_.service<UiSystem>();
    if (belt && ui && belt->gameObject().activeInHierarchy()) {
        if (clock_.step - lastBeltTap_ >= clock_.steps(kPressSeconds)) {
            lastBeltTap_ = clock_.step;
            const TapResult r = ui->clickObject(belt->gameObject());
            if (r.ok) {
                Log::info("autopilot: fastened the seat belt");
            } else {
                Log::info(std::string("autopilot: cannot tap the seat belt yet: ") + r.reason +
                          (r.cover ? " " + r.cover->path() : std::string()));
            }
        }
        return true;
    }
    const CustomizeLevel* options = CustomizeLevel::instance.get();
    constexpr float kPromptSeconds = 3; // the belt's prompt comes 1 s after the engine's
    return options && options->asksForSeatBelt() &&
           clock_.step - engineSeenRunning_ < clock_.steps(kPromptSeconds);
}

void AutopilotControls::signal(const VehicleController& car, int side) {
    const IndicatorState wanted = side == 2 ? IndicatorState::Left : IndicatorState::Right;
    if (car.indicatorState == wanted) return;
    if (clock_.step - lastIndicatorPress_ < clock_.steps(kPressSeconds)) return;
    lastIndicatorPress_ = clock_.step;
    // The dashboard's buttons, clicked where they are shown: whatever the scene wired to
    // them (the indicator checkers, or the dashboard itself) does the rest.
    Dashboard* dash = Dashboard::instance.get();
    Button* button = !dash       ? nullptr
                     : side == 2 ? dash->leftIndicatorButton
                                 : dash->rightIndicatorButton;
    UiSystem* ui = engine_.service<UiSystem>();
    if (button && ui) {
        const TapResult r = ui->clickObject(button->gameObject());
        if (r.ok || indicatorProblemLogged_) return;
        Log::info(std::string("autopilot: cannot tap the indicator yet: ") + r.reason +
                  (r.cover ? " " + r.cover->path() : std::string()));
        indicatorProblemLogged_ = true;
        return;
    }
    if (!indicatorProblemLogged_)
        Log::warning("autopilot: a turn needs the indicator and there are no indicator buttons");
    indicatorProblemLogged_ = true;
}

void AutopilotControls::hold(ControlButton& button, bool down) {
    if (!down) {
        button.release();
        return;
    }
    if (button.pressed) return;
    // A finger goes down only where it can: on screen, on top. (An engine with no UI system
    // has no screen to check against; the press goes straight to the button.)
    if (UiSystem* ui = engine_.service<UiSystem>()) {
        Vec2 at;
        const TapResult r = ui->reach(button.gameObject(), at);
        if (!r.ok) {
            if (!controlsProblemLogged_)
                Log::info("autopilot: cannot press " + button.gameObject().path() +
                          " yet: " + r.reason + (r.cover ? " " + r.cover->path() : std::string()));
            controlsProblemLogged_ = true;
            return;
        }
    }
    button.press();
}

void AutopilotControls::apply(MobileControls& controls, const VehicleController& car,
                              const AutopilotCommand& c) {
    if (c.settle && controls.brake && controls.brake->pressed && car.speedKmh() > 0) {
        if (controls.gas) controls.gas->release();
        if (controls.left) controls.left->release();
        if (controls.right) controls.right->release();
        return; // the brake comes up at the standstill
    }
    if (c.direction == 0) {
        release(controls);
        return;
    }
    auto usable = [](ControlButton* b) { return b && b->gameObject().activeInHierarchy(); };
    if (!usable(controls.gas) || !usable(controls.brake)) {
        if (!controlsProblemLogged_)
            Log::warning("autopilot: the gas or brake button is missing or hidden; waiting");
        controlsProblemLogged_ = true;
        release(controls);
        return;
    }

    // Pedals. In reverse the brake drives backwards and gas brakes; a held brake at rest
    // selects reverse and held gas selects forward, so the car is never braked to a dead
    // stop on the way to a speed it wants (that would select the other gear).
    const float along = car.speedKmh() * float(car.direction());
    bool gas = false, brake = false;
    if (c.direction > 0 && c.hold) {
        // Brake while rolling; standing, let go, so the held brake does not select reverse.
        brake = car.speedKmh() > 0;
    } else if (c.direction > 0) {
        if (car.inReverse() || along < 0)
            gas = true;
        else if (along < c.speedKmh - 0.5f)
            gas = true;
        else if (along > c.speedKmh + 2 && along > car.reverseSpeedKmh + 1.5f)
            brake = true;
    } else {
        const float back = -along;
        if (!car.inReverse() || along > 0)
            brake = true;
        else if (back < c.speedKmh - 0.5f)
            brake = true;
        else if (back > c.speedKmh + 2 && back > car.reverseSpeedKmh + 1.5f)
            gas = true;
    }
    hold(*controls.gas, gas);
    hold(*controls.brake, brake);

    // Steering, on whichever controller the player chose.
    const float limit = std::max(car.steerLimitAt(car.speedKmh()), 1.0f);
    const float wanted = std::clamp(c.steerDegrees, -limit, limit);
    const float fraction = wanted / limit;
    switch (MobileControllerType(VehicleSettings::get().mobileControllerType)) {
    case MobileControllerType::SteeringWheel:
        if (controls.steeringWheel) controls.steeringWheel->input = fraction;
        return;
    case MobileControllerType::Joystick:
        if (controls.joystick) controls.joystick->input = {fraction, 0};
        return;
    case MobileControllerType::Gyro: {
        const float gain = VehicleSettings::get().gyroSensitivity;
        controls.tiltInput = std::clamp(gain > 0 ? fraction / gain : fraction, -1.0f, 1.0f);
        return;
    }
    case MobileControllerType::TouchScreen:
    default: {
        // Buttons steer fully or not at all: press the side that brings the wheels
        // nearest to the wanted angle after this step.
        const float now = car.steerAngle();
        const float step = car.steerSpeed * clock_.dt;
        int best = 0;
        float bestError = std::fabs(moveToward(now, 0, step) - wanted);
        for (int u : {-1, 1}) {
            const float e = std::fabs(moveToward(now, float(u) * limit, step) - wanted);
            if (e + 1e-4f < bestError) {
                best = u;
                bestError = e;
            }
        }
        ControlButton* l = usable(controls.left) ? controls.left : nullptr;
        ControlButton* r = usable(controls.right) ? controls.right : nullptr;
        if (l) hold(*l, best < 0);
        if (r) hold(*r, best > 0);
        return;
    }
    }
}

} // namespace kb
