#pragma once
// The autopilot's hands: it presses what a player would press - the prompt panels'
// buttons, engine start, the seat belt, the indicator buttons, gas and brake, and the
// steering of the
// controller type the player chose - to carry out what was planned. Buttons are tapped
// and pedals pressed only where a finger could (the UI system's clickObject and reach:
// shown, on screen, not covered). A press waits for the last to take effect, and a
// missing control is logged once, not every step.

#include "app/autopilot_frame.h"

namespace kb {

class ControlButton;
class Engine;
class MobileControls;
class VehicleController;
struct AutopilotCommand;

class AutopilotControls {
public:
    AutopilotControls(Engine& engine, const pilot::Clock& clock) : engine_(engine), clock_(clock) {}

    void reset();
    void release(MobileControls& controls);
    // Taps engine start, at most every half second.
    bool startEngine();
    // Taps a shown prompt's button; true when one was tapped.
    bool answerPrompts();
    // With the engine running: whether the belt still holds the car back. It taps the
    // belt's prompt once shown and waits for it where the level asks for the belt (no gas
    // before it), but not for ever: a prompt that has not come within a few seconds of
    // the engine start never will (the engine was started some other way).
    bool waitForSeatBelt();
    // A sign guide is up: a brief brake closes it. True while it is being closed.
    bool closeGuide(MobileControls& controls);
    // Switches on the indicator of `side` (1 right, 2 left) unless it is on.
    void signal(const VehicleController& car, int side);
    // Gas, brake and steering for `command`.
    void apply(MobileControls& controls, const VehicleController& car,
               const AutopilotCommand& command);

private:
    // Holds or lets go of a pedal or steering arrow; a press starts only where reachable.
    void hold(ControlButton& button, bool down);

    Engine& engine_;
    const pilot::Clock& clock_;
    long long lastEnginePress_ = -1000000;
    long long lastPromptTap_ = -1000000;
    long long lastIndicatorPress_ = -1000000;
    long long lastBeltTap_ = -1000000;
    long long engineSeenRunning_ = -1; // the step the engine was first seen running
    bool engineProblemLogged_ = false;
    bool indicatorProblemLogged_ = false;
    bool controlsProblemLogged_ = false;
};

} // namespace kb
