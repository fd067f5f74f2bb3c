#pragma once
// The game's own meaning of the on-screen driving controls, beside the package's
// MobileControls on Canvas/Controls: the engine-start and seat-belt prompts with their
// counting, the seat-belt rule, the indicator buttons and their pictures, the brake's
// damping and placement, the horn and the look-back view.
//
// It takes the dashboard's three buttons over: at scene start it clears
// Dashboard::handleButtons (else every press would act twice) and listens to them itself.
// Dashboard::pressEngineStart stays the bare engine start; pressEngineStart here is the
// start button's press, which also leads to the seat-belt prompt.
//
// Once a frame: the seat-belt rule (reported once per scene, and only where the level
// options ask for the belt), the brake damping while the brake is held, and the brake
// button's place for the stored hand. None of it allocates.

#include "core/core.h"
#include "ui/event.h"

#include <string>

namespace kb {

class Button;
class ChaseCamera;
class Image;

class DrivingControls : public Behaviour {
    KB_BEHAVIOUR(DrivingControls)
public:
    static inline Handle<DrivingControls> instance;

    static constexpr float kBrakeDrag = 4;      // held while rolling forward
    static constexpr float kNormalDrag = 0.05f; // the car's own drag
    static constexpr const char* kBeltRuleMessage = "Rule Not Followed, Fasten Your Seat Belt";

    Image* seatBeltButton = nullptr; // with a Button, an AudioSource and a warning child
    std::string seatBeltFastenSprite;
    GameObject* seatBg = nullptr;
    bool isSeatBeltFasten = false;
    Image* engineStartButton = nullptr; // the dashboard's engine-start button's picture
    std::string engineOnSprite;
    std::string engineOffSprite;
    GameObject* engineBg = nullptr;
    GameObject* leftIndicatorButton = nullptr; // carry the Image whose picture changes
    GameObject* rightIndicatorButton = nullptr;
    std::string leftIndicatorBlinkOnSprite;
    std::string leftIndicatorBlinkOffSprite;
    std::string rightIndicatorBlinkOnSprite;
    std::string rightIndicatorBlinkOffSprite;
    // The left- and right-hand brake places are MobileControls' leftBrakePosition and
    // rightBrakePosition; this is the right-hand place of tilt steering.
    Transform* tiltRightBrakePos = nullptr;
    std::string hornClip;               // the horn's clip, played by the car's "Horn" source
    ChaseCamera* chaseCamera = nullptr; // the driving camera the rear view turns round
    bool isBrake = false;
    bool islookingBack = false;
    bool isRuleVoilate = false;

    // The engine-start button: starts the engine; with level options, the press that
    // started it counts in parking mode and leads to the seat-belt prompt.
    void pressEngineStart();
    // The indicator buttons: toggle the side, or switch to it from the other side.
    void pressLeftIndicator();
    void pressRightIndicator();
    // Unlit pictures only; the car's state is the caller's (the indicator checkers).
    void showLeftBlinkOff();
    void showRightBlinkOff();
    // The seat-belt button. A second press does nothing.
    void setSeatBelt();
    // The unfastened belt button flashes red once a second, each step scheduling the other.
    void redBlinkSeatBelt();
    void whiteBlinkSeatBelt();
    // Press and release of the brake button.
    void BrakeMassDown();
    void BrakeMassUp();
    // The horn, rear-view and front-view buttons.
    void pressHorn();
    void lookBack();
    void lookFront();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    struct Wire {
        Handle<Button> button; // a handle: the dashboard's button may go first at an unload
        ListenerId listener;
    };
    void wire(Wire& w, Button* button, void (DrivingControls::*press)());
    void unwire(Wire& w);
    void setPicture(GameObject* button, const std::string& sprite, const char* which);
    void checkSeatBeltRule();
    void dampBrake();
    void placeBrake();

    Wire left_, right_, engineStart_;
    bool brakeWasHeld_ = false;
    bool guideSkipLogged_ = false;
    const Transform* placedAt_ = nullptr; // where the brake was last put
    const void* placedBrake_ = nullptr;   // ... and which brake button was put there
};

} // namespace kb
