#pragma once
// The driving controls exist twice in a gameplay scene, a left-hand and a right-hand set;
// both settings panels pick which set drives the car by re-pointing the on-screen
// controls' references to that set's widgets.

#include <string_view>
#include <vector>

namespace kb {

class ControlButton;
class Joystick;
class MobileControls;
class SteeringWheel;

// gas, brake, left, right = buttons[0..3]; steering wheel and joystick as given. Fewer
// than 4 buttons is bad scene data: logged (naming `who`), and the buttons stay as they were.
void pointControlsAtSet(MobileControls& controls, const std::vector<ControlButton*>& buttons,
                        SteeringWheel* steering, Joystick* joystick, std::string_view who);

} // namespace kb
