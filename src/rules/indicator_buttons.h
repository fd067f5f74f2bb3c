#pragma once
// The game's meaning of the dashboard's two indicator buttons: each toggles its side of the
// player car's indicators and shows a lit or unlit picture; switching one side on shows the
// other side unlit. The indicator checkers reset both pictures when the car leaves them.
//
// It takes the presses over from the Dashboard: at scene start it clears
// Dashboard::handleButtons (else every press would toggle twice, once there and once
// here) and listens to the dashboard's indicator buttons itself. handleButtons is one flag
// for all three dashboard buttons, so the engine-start press is passed on to
// Dashboard::pressEngineStart here, which keeps the package's engine start working.

#include "core/core.h"
#include "ui/event.h"

#include <string>

namespace kb {

class Button;
class Image;

class IndicatorButtons : public Behaviour {
    KB_BEHAVIOUR(IndicatorButtons)
public:
    static inline Handle<IndicatorButtons> instance;

    GameObject* leftIndicatorButton = nullptr;  // carries the Image whose picture changes
    GameObject* rightIndicatorButton = nullptr; // (usually the dashboard button's own object)
    std::string leftIndicatorBlinkOnSprite;     // lit and unlit pictures
    std::string leftIndicatorBlinkOffSprite;
    std::string rightIndicatorBlinkOnSprite;
    std::string rightIndicatorBlinkOffSprite;

    // The presses: toggle the side, or switch to it from the other side or the hazards.
    // Nothing happens without an active player car.
    void pressLeftIndicator();
    void pressRightIndicator();
    // Unlit pictures only; the car's state is the caller's (the indicator checkers).
    void showLeftBlinkOff();
    void showRightBlinkOff();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    struct Wire {
        Handle<Button> button; // a handle: the dashboard's button may go first at an unload
        ListenerId listener;
    };
    void wire(Wire& w, Button* button, void (IndicatorButtons::*press)());
    void unwire(Wire& w);
    void engineStartPressed();
    void setPicture(GameObject* button, const std::string& sprite, const char* which);

    Wire left_, right_, engineStart_;
};

} // namespace kb
