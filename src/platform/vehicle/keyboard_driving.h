#pragma once
// Desktop driving: the keyboard and a gamepad work the same on-screen controls a
// finger would (through the scene's MobileControls), so every rule that watches the
// controls sees a key press as a press. The app feeds key changes and pad readings;
// nothing here knows the window library, only its key code numbers.

namespace kb {

class Engine;

class KeyboardDriving {
public:
    // Key codes the app passes (the window library's values for these keys).
    static constexpr int kKeyUp = 0x40000052;
    static constexpr int kKeyDown = 0x40000051;
    static constexpr int kKeyLeft = 0x40000050;
    static constexpr int kKeyRight = 0x4000004F;

    // A key went down or up: arrows and W/A/S/D hold gas, brake, left and right; H
    // sounds the horn. Returns whether the key is a driving key (and it reached controls
    // or the horn).
    static bool key(Engine& engine, int keyCode, bool down);
    // Sounds the player car's horn; false without a car or a horn.
    static bool horn();

    // A gamepad reading: steer -1..1 and the two triggers 0..1. Pedals count as held
    // above half travel; steering holds left/right past a dead zone (or turns the wheel
    // and joystick proportionally). Only changes are applied, so a resting pad does not
    // fight a finger.
    void pad(Engine& engine, float steer, float throttle, float brake);

private:
    bool gasHeld_ = false, brakeHeld_ = false;
    int steerSide_ = 0; // -1, 0, 1
    float lastSteer_ = 0;
};

} // namespace kb
