#pragma once
// The full-screen fade that brackets the garage's buy cut-scene: fade to black, reveal
// the cut-scene, fade to black again, reveal the restored garage screen, clear up. Every
// step counts game time.
// The file and class keep the registered spelling "FadeInFadeOutManger" on purpose.

#include "core/core.h"

namespace kb {

class Image;

class FadeInFadeOutManger : public Behaviour {
    KB_BEHAVIOUR(FadeInFadeOutManger)
public:
    Image* fadeIn = nullptr;  // fades transparent -> opaque (to black)
    Image* fadeOut = nullptr; // fades opaque -> transparent (reveal)
    float fadeInTime = 0;     // seconds of the fade to black
    float fadeOutTime = 0;    // seconds of the reveal
    float waitInBetween = 0;  // kept for the scene data; the sequence takes its own wait

    static inline Handle<FadeInFadeOutManger> instance;

    void awake() override;

    void fadeInScreen(float time);
    void fadeOutScreen(float time);
    // The same steps with the stored durations (what scheduling by name reaches).
    void fadeInScreen();
    void fadeOutScreen();
    // The whole sequence; a new call cancels what remains of a running one.
    void fadeInFadeOut(float _fadeInTime, float _fadeInOut, float _waitInBetween);
    void Ending();
    void TheEnd();
    void hide();

private:
    // The running alpha tween of each image, cancelled before the next one starts so that
    // an older, longer tween never overwrites a newer one.
    int fadeInTween_ = 0;
    int fadeOutTween_ = 0;
    void fadeAlpha(Image* image, int& tween, float to, float seconds);
};

} // namespace kb
