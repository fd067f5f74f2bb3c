#pragma once
// The driving display of a gameplay scene: the gauges (the speed as a number and on a
// dial's needle, the gear letter), the panel of controller buttons, and the engine-start
// and indicator buttons, wired to the active player car. The game shows and hides gauges
// and controllerButtons itself.
//
// The needle is an object whose roll the dashboard sets each frame: pointing at
// needleZeroDegrees (counter-clockwise from straight up) at 0 km/h, turning clockwise by
// needleSweepDegrees up to dialTopKmh, and resting there above it. The gear letter reads
// N with the engine off (or no car), R with reverse selected, D otherwise.
//
// The three buttons act on the car while handleButtons is set: engine start starts the
// engine; an indicator button switches its side on, or off when it was already on.
// Game code that gives the buttons its own meaning clears handleButtons.

#include "core/object.h"
#include "ui/event.h"

namespace kb {

class Button;
class Text;
class VehicleController;

class Dashboard : public Behaviour {
    KB_BEHAVIOUR(Dashboard)
public:
    static inline Handle<Dashboard> instance;

    GameObject* gauges = nullptr;
    GameObject* controllerButtons = nullptr;
    Text* speedText = nullptr;         // the speed in whole km/h
    GameObject* speedNeedle = nullptr; // turned to the speed on the dial
    Text* gearText = nullptr;          // "D", "R" or "N"
    float dialTopKmh = 240;
    float needleZeroDegrees = 135;
    float needleSweepDegrees = 270;
    Button* engineStartButton = nullptr;
    Button* leftIndicatorButton = nullptr;
    Button* rightIndicatorButton = nullptr;
    bool handleButtons = true;

    // The speed the display shows, km/h of the active player car (0 without one).
    float speedReading() const { return speedReading_; }
    // The needle's roll for a speed (degrees, counter-clockwise positive, 0 straight up).
    float needleRoll(float kmh) const;
    // The gear letter of a car (null: no car).
    static char gearOf(const VehicleController* car);

    // What the three buttons do (also callable by scripts).
    void pressEngineStart();
    void pressLeftIndicator();
    void pressRightIndicator();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    struct Wire {
        Handle<Button> button; // a handle: the button may go first at an unload
        ListenerId listener;
    };
    void wire(Wire& w, Button* button, void (Dashboard::*press)());
    void unwire(Wire& w);
    void refreshSpeed();

    Wire start_, left_, right_;
    float speedReading_ = 0;
    int shownSpeed_ = -1; // the whole number in speedText, to rewrite only on change
    char shownGear_ = 0;  // likewise the letter in gearText
};

} // namespace kb
