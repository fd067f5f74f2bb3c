// The indicator buttons' toggle and pictures, and their takeover from the dashboard.

#include "rules/indicator_buttons.h"

#include "ui/button.h"
#include "ui/image.h"
#include "vehicle/dashboard.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

// Turns each indicator press into a state change on the active player car and a matching pair of
// button pictures. start() takes the dashboard's buttons over, wire() and unwire() keep the
// listeners in step with this component's life, and onDestroy() lets go of them. A press decides
// from the car's own indicatorState, so no second copy of the on/off state is held here and a
// change made elsewhere is respected at the next press.
KB_REGISTER(IndicatorButtons, KB_OP(pressLeftIndicator), KB_OP(pressRightIndicator),
            KB_OP(showLeftBlinkOff), KB_OP(showRightBlinkOff), KB_FIELD(leftIndicatorButton),
            KB_FIELD(rightIndicatorButton), KB_INSTANCE(instance))

void IndicatorButtons::awake() {
    // The first component to wake keeps the slot; a later one does not replace it while the handle
    // is set.
    if (!instance) instance = this;
}

void IndicatorButtons::start() {
    // At scene start, after every creation step: the Dashboard registers itself in its own.
    Dashboard* dash = Dashboard::instance.get();
    if (!dash) {
        Log::info("IndicatorButtons: no Dashboard in this scene; indicator presses come only "
                  "from calls");
        return;
    }
    dash->handleButtons = false;
    wire(left_, dash->leftIndicatorButton, &IndicatorButtons::pressLeftIndicator);
    wire(right_, dash->rightIndicatorButton, &IndicatorButtons::pressRightIndicator);
    wire(engineStart_, dash->engineStartButton, &IndicatorButtons::engineStartPressed);
}

void IndicatorButtons::onDestroy() {
    unwire(left_);
    unwire(right_);
    unwire(engineStart_);
}

void IndicatorButtons::wire(Wire& w, Button* button, void (IndicatorButtons::*press)()) {
    // A missing button leaves the Wire empty, which unwire() later skips.
    if (!button) return;
    w.button = button;
    // The listener captures a bare `this`, so it must be removed before this component goes;
    // onDestroy() does that.
    w.listener = button->onClick.addListener([this, press] { (this->*press)(); });
}

void IndicatorButtons::unwire(Wire& w) {
    if (Button* b = w.button.get()) b->onClick.removeListener(w.listener);
    // Emptied so that a second unwire() finds no button and does nothing.
    w = {};
}

void IndicatorButtons::engineStartPressed() {
    // Looked up again at each press, since the Dashboard found in start() may be gone by now.
    if (Dashboard* dash = Dashboard::instance.get()) dash->pressEngineStart();
}

void IndicatorButtons::setPicture(GameObject* button, const std::string& sprite,
                                  const char* which) {
    Image* image = button ? button->getComponent<Image>() : nullptr;
    // A missing picture is only logged: the caller goes on and still switches the car's indicator.
    if (!image) {
        Log::error(std::string("IndicatorButtons: ") + which +
                   " has no button object with an Image; picture not changed");
        return;
    }
    image->sprite = sprite;
}

void IndicatorButtons::pressLeftIndicator() {
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("IndicatorButtons: no active player car; left indicator skipped");
        return;
    }
    // The state is read before it is changed. From Left, this press gives Off. From Off, Right or
    // All it takes the other branch: left lit, right unlit, state Left.
    if (car->indicatorState == IndicatorState::Left) {
        setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
        car->setIndicator(IndicatorState::Off);
    } else {
        setPicture(leftIndicatorButton, leftIndicatorBlinkOnSprite, "leftIndicatorButton");
        setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
        car->setIndicator(IndicatorState::Left);
    }
}

void IndicatorButtons::pressRightIndicator() {
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("IndicatorButtons: no active player car; right indicator skipped");
        return;
    }
    // Mirror of the left press: a change to the order or the pictures there belongs here too.
    if (car->indicatorState == IndicatorState::Right) {
        setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
        car->setIndicator(IndicatorState::Off);
    } else {
        setPicture(rightIndicatorButton, rightIndicatorBlinkOnSprite, "rightIndicatorButton");
        setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
        car->setIndicator(IndicatorState::Right);
    }
}

void IndicatorButtons::showLeftBlinkOff() {
    setPicture(leftIndicatorButton, leftIndicatorBlinkOffSprite, "leftIndicatorButton");
}

void IndicatorButtons::showRightBlinkOff() {
    setPicture(rightIndicatorButton, rightIndicatorBlinkOffSprite, "rightIndicatorButton");
}

} // namespace kb
