// The on-screen driving controls: reading the selected controller, letting go of it,
// and standing in for a finger when a script or the keyboard holds a control.

#include "vehicle/mobile_controls.h"

#include "core/engine.h"
#include "core/log.h"
#include "ui/rect_transform.h"
#include "vehicle/control_button.h"
#include "vehicle/joystick.h"
#include "vehicle/steering_wheel.h"
#include "vehicle/vehicle_settings.h"

#include <algorithm>

namespace kb {

KB_REGISTER(MobileControls, KB_OP(releaseAll), KB_OP(showSelectedController), KB_FIELD(tiltInput),
            KB_FIELD(showSelectedOnly), KB_INSTANCE(instance))

namespace {

bool held(const ControlButton* b) {
    return b && b->pressed;
}

void show(Behaviour* widget, bool shown) {
    if (widget) widget->gameObject().setActive(shown);
}

} // namespace

int MobileControls::controllerType() const {
    return VehicleSettings::get().mobileControllerType;
}

float MobileControls::steerInput() const {
    switch (MobileControllerType(controllerType())) {
    case MobileControllerType::Gyro:
        return std::clamp(tiltInput * VehicleSettings::get().gyroSensitivity, -1.0f, 1.0f);
    case MobileControllerType::SteeringWheel:
        return steeringWheel ? std::clamp(steeringWheel->input, -1.0f, 1.0f) : 0.0f;
    case MobileControllerType::Joystick:
        return joystick ? std::clamp(joystick->input.x, -1.0f, 1.0f) : 0.0f;
    case MobileControllerType::TouchScreen:
    default: // an unknown type drives as buttons
        return (held(right) ? 1.0f : 0.0f) - (held(left) ? 1.0f : 0.0f);
    }
}

float MobileControls::throttleInput() const {
    return held(gas) ? 1.0f : 0.0f;
}

float MobileControls::brakeInput() const {
    return held(brake) ? 1.0f : 0.0f;
}

void MobileControls::releaseAll() {
    for (ControlButton* b : {gas, brake, left, right})
        if (b) b->release();
    if (steeringWheel) steeringWheel->reset();
    if (joystick) joystick->reset();
    tiltInput = 0;
}

void MobileControls::showSelectedController() {
    const auto type = MobileControllerType(controllerType());
    const bool wheel = type == MobileControllerType::SteeringWheel;
    const bool stick = type == MobileControllerType::Joystick;
    // Tilt steers with the phone itself: only the pedals stay. Unknown types drive as buttons.
    const bool arrows = !wheel && !stick && type != MobileControllerType::Gyro;
    show(left, arrows);
    show(right, arrows);
    show(steeringWheel, wheel);
    show(joystick, stick);
}

void MobileControls::moveBrakeTo(const Transform* place) {
    RectTransform* from = place ? place->gameObject().getComponent<RectTransform>() : nullptr;
    RectTransform* to = brake ? brake->gameObject().getComponent<RectTransform>() : nullptr;
    if (!from || !to) {
        Log::warning(std::string("MobileControls.moveBrakeTo: ") +
                     (!to ? "the brake button has no RectTransform"
                          : "the brake position has no RectTransform") +
                     "; the brake stays where it is");
        return;
    }
    to->anchorMin = from->anchorMin;
    to->anchorMax = from->anchorMax;
    to->pivot = from->pivot;
    to->anchoredPosition = from->anchoredPosition;
}

bool MobileControls::setControlHeld(std::string_view control, bool held, std::string& error) {
    const auto type = MobileControllerType(controllerType());
    auto button = [&](ControlButton* b, const char* what) {
        if (!b) {
            error = std::string("the on-screen controls have no ") + what + " button";
            return false;
        }
        if (held)
            b->press();
        else
            b->release();
        return true;
    };
    if (control == "gas") return button(gas, "gas");
    if (control == "brake") return button(brake, "brake");
    const bool isLeft = control == "left";
    if (!isLeft && control != "right") {
        error = "unknown control '" + std::string(control) + "' (gas, brake, left or right)";
        return false;
    }
    const float full = isLeft ? -1.0f : 1.0f;
    switch (type) {
    case MobileControllerType::SteeringWheel:
        if (!steeringWheel) {
            error = "the on-screen controls have no steering wheel";
            return false;
        }
        // Releasing one side leaves the wheel alone when the other side holds it.
        if (held)
            steeringWheel->input = full;
        else if (steeringWheel->input == full)
            steeringWheel->input = 0;
        return true;
    case MobileControllerType::Joystick:
        if (!joystick) {
            error = "the on-screen controls have no joystick";
            return false;
        }
        if (held)
            joystick->input = {full, 0};
        else if (joystick->input.x == full)
            joystick->input = {0, 0};
        return true;
    case MobileControllerType::Gyro:
        if (held)
            tiltInput = full;
        else if (tiltInput == full)
            tiltInput = 0;
        return true;
    case MobileControllerType::TouchScreen:
    default:
        return button(isLeft ? left : right, isLeft ? "left" : "right");
    }
}

void MobileControls::awake() {
    if (!instance) instance = this;
}

// Every frame, because the settings may change the type or re-point the references at
// any time; setActive to the state an object already has costs a comparison.
void MobileControls::update() {
    if (showSelectedOnly) showSelectedController();
}

void MobileControls::onEnable() {
    engine().setService<AutomationControls>(this);
}

void MobileControls::withdrawService() {
    if (engine().service<AutomationControls>() == static_cast<AutomationControls*>(this))
        engine().setService<AutomationControls>(nullptr);
}

// The widgets let go of themselves when they are hidden (their own onDisable); the
// references are not touched here because at an unload they may already be gone.
void MobileControls::onDisable() {
    withdrawService();
}

void MobileControls::onDestroy() {
    withdrawService();
}

} // namespace kb
