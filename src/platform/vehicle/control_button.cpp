// A hold-to-drive button. The events fire only on a change of the held state, so a
// second finger on a held pedal, or a release of a button already up, says nothing;
// the button stays held until the last finger on it lifts.

#include "vehicle/control_button.h"

namespace kb {

KB_REGISTER(ControlButton, KB_OP(press), KB_OP(release), KB_FIELD(pressed))

void ControlButton::press() {
    if (pressed) return;
    pressed = true;
    onPressed.invoke();
}

void ControlButton::release() {
    fingers_ = 0;
    if (!pressed) return;
    pressed = false;
    onReleased.invoke();
}

void ControlButton::onPointerDown(const PointerEvent& event) {
    (void)event;
    ++fingers_;
    press();
}

void ControlButton::onPointerUp(const PointerEvent& event) {
    (void)event;
    if (fingers_ > 1) {
        --fingers_;
        return;
    }
    release();
}

void ControlButton::onDisable() {
    release();
}

} // namespace kb
