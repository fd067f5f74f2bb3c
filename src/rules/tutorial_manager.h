#pragma once
// The sign tutorial and the controls tutorial of a gameplay scene. A tutorial volume
// (TutorialTriggerCube) ahead of a sign shows its guide: the game slows almost to a
// standstill (time scale 0.0325) and a panel names the sign, shows its picture and says
// what to do; most guides hide themselves after 0.09 s of game time (about 2.77 s), the
// two turn guides stay until the player presses the brake or the indicator. The controls
// tutorial (two overlays, one per hand) shows once per install, at time scale 0.7, until
// "OK, GOT IT". TutorialControlGuide shows the explanation of the chosen control scheme.

#include "core/core.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Image;
class Text;

class TutorialManager : public Behaviour {
    KB_BEHAVIOUR(TutorialManager)
public:
    // The tutorial kinds; independent of TrafficSigns.
    enum class TutorialThings : std::int32_t {
        Stop = 0,
        Yield,
        RightTurn,
        LeftTurn,
        OneWay,
        OnlyDirection,
        NoParking,
        DoNotEnter,
        NoUTurn,
        NoTurn,
        DonotPass,
        SpeedLimit80,
        LaneSplitting,
        RoadWorkAhead,
        Y_Junction,
        Two_Way_Traffic,
        Intersection,
        Pedestrian,
        Bump,
        School_Speed_Limit_20,
        Bike_Path_Only,
        Chevron,
        T_Section,
        Pass_Left_Right_Obstacle,
        Lan_Ends,
        Traffic_Signal,
    };
    static constexpr int kKinds = 26;
    static constexpr float kGuideTimeScale = 0.0325f;
    static constexpr float kControlsTimeScale = 0.7f;
    static constexpr float kHideAfter = 0.09f; // game seconds

    // One row of the guide table.
    struct Guide {
        std::string_view signName;
        std::string_view instruction;
        bool placed; // the picture takes `scale` and `position`
        Vec3 scale;
        Vec2 position;
        bool hidesItself;
    };
    static const std::array<Guide, kKinds>& guides();

    static inline Handle<TutorialManager> instance;

    Text* signNameText = nullptr;
    GameObject* speedDialouge = nullptr;
    Text* currentSpeedText = nullptr;
    Text* requiredSpeedText = nullptr;
    GameObject* leftHandSideControlTut = nullptr;
    GameObject* rightHandSideControlTut = nullptr;
    std::vector<std::string> signs; // picture names, one per kind (26)
    Image* trafficSign = nullptr;
    GameObject* guideDialogue = nullptr;
    Text* guideDialogueText = nullptr;
    GameObject* rightTurnBg = nullptr;
    GameObject* leftTurnBg = nullptr;
    GameObject* leftHandSideBrakeGuide = nullptr;
    GameObject* rightHandSideBrakeGuide = nullptr;
    bool isGuideDialougeOn = false;

    void awake() override;
    // A guide's or the controls tutorial's slow motion ends with its scene.
    void onDestroy() override;

    // The guide of kind `tutorialThing` (a TutorialThings value); a value outside 0-25 is
    // logged and shows nothing.
    void showTutorialGuide(int tutorialThing);
    // Normal speed; the guide, the speed hint, both brake hints and the turn highlights
    // hidden.
    void hideAfterSeconds();
    // The controls tutorial, unless dismissed before on this install.
    void checkControlTut();
    void okGotIt();

    // Whether the guide up is a turn guide (it waits for the indicator or the brake).
    bool turnGuideOn() const { return isGuideDialougeOn && turnGuide_; }

private:
    bool turnGuide_ = false;
};

// A tutorial volume ahead of a sign: the first "Car" that enters shows its guide.
class TutorialTriggerCube : public Behaviour {
    KB_BEHAVIOUR(TutorialTriggerCube)
public:
    TutorialManager::TutorialThings triggerThing = TutorialManager::TutorialThings::Stop;
    bool isTrigger = false;

    void onTriggerEnter(Collider& other) override;
};

// Shows the explanation of the control scheme in use (the int preference "Controls").
class TutorialControlGuide : public Behaviour {
    KB_BEHAVIOUR(TutorialControlGuide)
public:
    std::vector<GameObject*> controls; // one per scheme: 0 buttons, 1 wheel, 2 joystick

    void onEnable() override;
};

} // namespace kb
