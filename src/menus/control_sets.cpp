/*
 * Hands one side's widgets to the on-screen controls by plain pointer assignment; showing and
 * hiding the panels is left to the callers.
 */
#include "menus/control_sets.h"

#include "core/log.h"
#include "vehicle/mobile_controls.h"

#include <string>

namespace kb {

void pointControlsAtSet(MobileControls& controls, const std::vector<ControlButton*>& buttons,
                        SteeringWheel* steering, Joystick* joystick, std::string_view who) {
    if (buttons.size() < 4) {
        Log::warning(std::string(who) + ": a control set needs 4 buttons (gas, brake, left, " +
                     "right), it has " + std::to_string(buttons.size()));
    } else {
        controls.gas = buttons[0];
        controls.brake = buttons[1];
        controls.left = buttons[2];
        controls.right = buttons[3];
    }
    // Assigned even after a short button list, so these two can change while the buttons keep
    // their earlier set.
    controls.steeringWheel = steering;
    controls.joystick = joystick;
}

} // namespace kb
