#pragma once
// The second, simpler settings panel: on/off switches for sound and music, a tilt
// steering sensitivity bar, the control type and the hand. It has no edited copy: EVERY
// CHANGE IS STORED AT ONCE. Its switches write "Sound"/"Music" (ints, 0 on, 1 off); the
// sources follow the volumes "sound"/"music", which it never writes.

#include "core/core.h"

#include <string>
#include <vector>

namespace kb {

class Button;
class ControlButton;
class Image;
class Joystick;
class MobileControls;
class SteeringWheel;
class Text;

class PauseSettings : public Behaviour {
    KB_BEHAVIOUR(PauseSettings)
public:
    GameObject* leftSideJetControl = nullptr;    // shown with the left hand
    GameObject* rightSideJetControl = nullptr;   // shown with the right hand
    std::vector<GameObject*> controlsButtons;    // one per control type (3)
    std::vector<std::string> ControlHighLighted; // sprite per control type, selected
    std::vector<std::string> ControlNormal;      // sprite per control type, unselected
    GameObject* LeftSidePanel = nullptr;
    GameObject* RightSidePanel = nullptr;
    int controlsValue = 0;
    int controlsFinal_Values = 0;
    Image* LeftHandButton = nullptr; // hand switch: yellow when chosen, white otherwise
    Image* RightHandButton = nullptr;
    MobileControls* MobileButtons = nullptr; // the on-screen driving controls
    SteeringWheel* leftSteering = nullptr;
    SteeringWheel* RightSteering = nullptr;
    Joystick* leftJoystick = nullptr;
    Joystick* rightJoystick = nullptr;
    std::vector<ControlButton*> LeftSideButtons;  // gas, brake, left, right
    std::vector<ControlButton*> RightSideButtons; // gas, brake, left, right
    GameObject* SoundOn = nullptr;
    GameObject* SoundOff = nullptr;
    GameObject* MusicOn = nullptr;
    GameObject* MusicOff = nullptr;
    Image* SteeringFill = nullptr; // the sensitivity bar: fill = sensitivity / 5
    Button* SteerLeft = nullptr;   // the bar's minus button
    Button* SteerRight = nullptr;  // the bar's plus button
    float steerValue = 0;
    GameObject* ShopPanel = nullptr;
    Text* earningDisplayText = nullptr; // coin balance
    bool isLeft = false;                // minus held
    bool isRight = false;               // plus held
    std::string webPageUrl;             // opened by VisitWeb (a setting)
    std::string moreAppsUrl;            // the developer's store page (a setting)

    static inline Handle<PauseSettings> instance;

    void awake() override;
    // TotalCheckSettings.
    void start() override;
    // Shows the coin balance.
    void onEnable() override;
    // Runs the held sensitivity button and shows the coin balance.
    void update() override;

    // First-run defaults, then every stored value into the panel and the vehicle.
    void TotalCheckSettings();
    // Selects control type `index` and stores it at once.
    void SetControls(int index);
    void LeftSideSelect();
    void RightSideSelect();
    // One frame's step of the held minus (plus) button: 0.003 of the bar.
    void SteerSensitivityLeftButton();
    void SteerSensitivityRightButton();
    void SteerLeftDown() { isLeft = true; }
    void SteerLeftUp() { isLeft = false; }
    void SteerRightDown() { isRight = true; }
    void SteerRightUp() { isRight = false; }
    void soundOn();
    void soundOff();
    void musicOn();
    void musicOff();
    void ShopShow();
    void ShopClose();
    // Asks for the network state only; the video itself is requested elsewhere.
    void FreeCashAd();
    // With a network connection: Earn1000 = 1.
    void FreeCashAdComplete();
    void VisitWeb();
    void moreApps();

private:
    void showControlType(int index);
    void selectHand(bool leftHand, bool fromButton);
    void showEarning();
    void storeSensitivity();
    float shownEarning_ = 0; // balance last written into the text, once earningShown_
    bool earningShown_ = false;
};

} // namespace kb
