#pragma once
// The on-screen driving controls of a gameplay scene: the widgets a player drives with
// and the reading of them that the player car takes every physics step. The game keeps
// two sets in each scene (a left-hand and a right-hand layout); its settings re-point
// gas, brake, left, right, steeringWheel and joystick to the chosen set.
//
// Which widgets steer depends on VehicleSettings::mobileControllerType:
//   0 buttons        left/right buttons        1 tilt      tiltInput x gyroSensitivity
//   2 steering wheel steeringWheel->input      3 joystick  joystick->input.x
// Gas and brake are always the two pedal buttons. With showSelectedOnly the controls
// also show only the widgets of the selected controller (the others are hidden every
// frame the selection or the re-pointed set differs), as a player sees them.
//
// It is also the automation service (AutomationControls): while enabled it registers
// itself with the engine, so scripts and the keyboard "hold" controls exactly as a
// finger on the selected controller would.

#include "core/automation.h"
#include "core/object.h"

#include <string>
#include <string_view>

namespace kb {

class ControlButton;
class Joystick;
class SteeringWheel;

class MobileControls : public Behaviour, public AutomationControls {
    KB_BEHAVIOUR(MobileControls)
public:
    static inline Handle<MobileControls> instance;

    ControlButton* gas = nullptr;
    ControlButton* brake = nullptr;
    ControlButton* left = nullptr;
    ControlButton* right = nullptr;
    SteeringWheel* steeringWheel = nullptr;
    Joystick* joystick = nullptr;
    GameObject* leftHandSet = nullptr;       // the left-hand layout's widgets
    GameObject* rightHandSet = nullptr;      // the right-hand layout's widgets
    Transform* leftBrakePosition = nullptr;  // where the brake sits in the left-hand layout
    Transform* rightBrakePosition = nullptr; // ... and in the right-hand layout
    float tiltInput = 0;                     // device tilt, -1 (left) .. 1 (right), fed by the app
    bool showSelectedOnly = false; // hide the widgets the selected controller does not use

    // What the selected controller asks for now.
    float steerInput() const;    // -1 full left .. 1 full right
    float throttleInput() const; // 0 or 1: the gas pedal
    float brakeInput() const;    // 0 or 1: the brake pedal (also reverse, see VehicleController)

    // Lets go of everything: every pressed flag false (release events fire for the
    // buttons that were held), the wheel centred, the joystick at (0, 0), no tilt.
    void releaseAll();

    // Puts the brake button where a layout wants it: copies the anchors, pivot and
    // position of the place's RectTransform onto the brake's. Logged and skipped when
    // either has none.
    void moveBrakeTo(const Transform* place);

    // AutomationControls: "gas", "brake", "left", "right" held or released on the
    // selected controller (the wheel or joystick turned fully for left/right).
    bool setControlHeld(std::string_view control, bool held, std::string& error) override;

    // Shows the selected controller's steering widgets and hides the other steering
    // widgets of the set the references point at (the pedals are left as they are).
    void showSelectedController();

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void withdrawService();
    int controllerType() const;
};

} // namespace kb
