#pragma once
// The settings of the driving controls that outlive scenes: which on-screen controller
// drives the car and how strongly tilting steers. One process-wide record, as a settings
// asset would be; the game's settings panels write it from the store.

namespace kb {

// Values of VehicleSettings::mobileControllerType.
enum class MobileControllerType : int {
    TouchScreen = 0,   // gas, brake, left and right buttons
    Gyro = 1,          // tilt steering, pedal buttons
    SteeringWheel = 2, // the on-screen wheel steers, pedal buttons
    Joystick = 3,      // the joystick's x axis steers, pedal buttons
};

struct VehicleSettings {
    int mobileControllerType = 0; // a MobileControllerType value; others drive as buttons
    float gyroSensitivity = 1;    // tilt steering gain (the game keeps it in 1..5)

    static VehicleSettings& get();
    // Back to the defaults above (tests, a fresh run).
    static void reset();
};

// The controller type for the game's control setting: 0 buttons -> 0, 1 steering
// wheel -> 2, 2 joystick -> 3; -1 for any other value (the caller leaves the setting).
constexpr int controllerTypeForControls(int controls) {
    switch (controls) {
    case 0:
        return int(MobileControllerType::TouchScreen);
    case 1:
        return int(MobileControllerType::SteeringWheel);
    case 2:
        return int(MobileControllerType::Joystick);
    default:
        return -1;
    }
}

} // namespace kb
