#pragma once
// The first scene's driver: the privacy notice on the very first start, the splash
// animation, the loading bar, and where the game goes once the bar is full (the garage,
// or on the first launch straight into the first lesson's cutscene).

#include "core/core.h"

#include <string>

namespace kb {

class Animator;
class Image;
class Slider;
class Text;

class SplashDriving : public Behaviour {
    KB_BEHAVIOUR(SplashDriving)
public:
    // The bar's step grows by this much (times the time scale) every physics step.
    static constexpr float kStepGrowth = 0.001f;
    // How long the splash animation plays before the bar appears.
    static constexpr float kSplashSeconds = 6.25f;
    // The fade overlay's reveal, part of the splash artwork.
    static constexpr float kFadeOutSeconds = 1.0f;

    Animator* cutSceneAnimator = nullptr;     // the splash animation
    GameObject* splashSimple = nullptr;       // static splash picture
    Image* fadeOut = nullptr;                 // fade overlay, revealed when the splash plays
    Image* fill = nullptr;                    // fill amount = loading progress
    Text* fillPercentage = nullptr;           // "57%"
    Slider* slider = nullptr;                 // second progress display
    GameObject* privacyPolicyPanel = nullptr; // first-start notice with its accept button
    GameObject* loadingPanel = nullptr;       // holds the bar
    bool loading = false;                     // the bar is running
    float loadingStay = 0;                    // current step size of the bar
    std::string privacyPolicyUrl = "https://kerbside.example/privacy-policy";

    void start() override;
    void fixedUpdate() override;

    // Shows the bar and starts it (scheduled by name after the splash animation).
    void simpleLoading();
    // The privacy notice's accept button.
    void startLoading();
    // The bar is full: the garage, or on the first launch the first lesson.
    void loadScene();
    // Opens the privacy-policy page.
    void PrivacyPolicyLink();
};

} // namespace kb
