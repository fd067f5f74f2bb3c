// Desktop keys and pads on the on-screen controls. Everything goes through the
// controls' automation entry, so a key is exactly a finger on the selected controller.

#include "vehicle/keyboard_driving.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/log.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kb {

namespace {

const char* controlForKey(int code) {
    switch (code) {
    case KeyboardDriving::kKeyUp:
    case 'w':
    case 'W':
        return "gas";
    case KeyboardDriving::kKeyDown:
    case 's':
    case 'S':
        return "brake";
    case KeyboardDriving::kKeyLeft:
    case 'a':
    case 'A':
        return "left";
    case KeyboardDriving::kKeyRight:
    case 'd':
    case 'D':
        return "right";
    default:
        return nullptr;
    }
}

// The controls that hold the automation service: the enabled set of this scene.
MobileControls* controlsOf(Engine& engine) {
    // The engine holds the service as the AutomationControls interface, so the cast also yields
    // null when no set is registered or when something other than MobileControls is.
    return dynamic_cast<MobileControls*>(engine.service<AutomationControls>());
}

// Returns whether the controls took the change; pad() relies on this to decide what it remembers.
// A refusal is logged with the reason setControlHeld gives.
bool hold(MobileControls& controls, const char* control, bool held) {
    std::string error;
    if (controls.setControlHeld(control, held, error)) return true;
    Log::info("KeyboardDriving: " + error);
    return false;
}

constexpr float kSteerDeadZone = 0.15f;
constexpr float kPedalHeld = 0.5f;

} // namespace

bool KeyboardDriving::horn() {
    VehicleController* car = PlayerVehicle::active();
    GameObject* horn = car ? car->gameObject().find("Horn") : nullptr;
    AudioSource* source = horn ? horn->getComponent<AudioSource>() : nullptr;
    if (!source) return false;
    source->play();
    return true;
}

bool KeyboardDriving::key(Engine& engine, int keyCode, bool down) {
    // H is settled before the controls are looked up, so the horn works without a MobileControls.
    // Its release does nothing and returns false.
    if (keyCode == 'h' || keyCode == 'H') return down ? horn() : false;
    const char* control = controlForKey(keyCode);
    if (!control) return false;
    MobileControls* controls = controlsOf(engine);
    if (!controls) return false; // no driving in this scene
    return hold(*controls, control, down);
}

void KeyboardDriving::pad(Engine& engine, float steer, float throttle, float brake) {
    MobileControls* controls = controlsOf(engine);
    if (!controls) return;
    const bool gas = throttle > kPedalHeld;
    const bool stop = brake > kPedalHeld;
    // The new state is stored only when hold() succeeds, so a refused press is tried again on the
    // next reading. A trigger at 0.6 presses once; further readings above 0.5 change nothing.
    if (gas != gasHeld_) gasHeld_ = hold(*controls, "gas", gas) ? gas : gasHeld_;
    if (stop != brakeHeld_) brakeHeld_ = hold(*controls, "brake", stop) ? stop : brakeHeld_;

    steer = std::clamp(steer, -1.0f, 1.0f);
    // Values past the dead zone are not rescaled: 0.14 becomes 0, while 0.2 stays 0.2.
    const float live = std::fabs(steer) < kSteerDeadZone ? 0.0f : steer;
    const auto type = MobileControllerType(VehicleSettings::get().mobileControllerType);
    if (type == MobileControllerType::SteeringWheel || type == MobileControllerType::Joystick) {
        // Analogue controllers take the stick's deflection as it is.
        if (live == lastSteer_) return;
        // Remembering the value means a resting stick writes 0 once and then leaves the widget to
        // a finger.
        lastSteer_ = live;
        if (type == MobileControllerType::SteeringWheel && controls->steeringWheel)
            controls->steeringWheel->input = live;
        if (type == MobileControllerType::Joystick && controls->joystick)
            controls->joystick->input = {live, 0};
        return;
    }
    // Button and tilt steering know only full left, none or full right, so 0.2 and 1.0 both give
    // side 1.
    const int side = live < 0 ? -1 : (live > 0 ? 1 : 0);
    if (side == steerSide_) return;
    // The old side is let go before the new one is pressed, so a flick from left to right never
    // holds both.
    if (steerSide_ != 0) hold(*controls, steerSide_ < 0 ? "left" : "right", false);
    if (side != 0) hold(*controls, side < 0 ? "left" : "right", true);
    steerSide_ = side;
}

} // namespace kb
