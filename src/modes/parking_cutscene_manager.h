#pragma once
// The camera fly-over at the start of a parking level. Its animation drives it: it
// calls startCamAnimation, FadeIn, fadeOut and startMission at its own moments.

#include "core/core.h"

namespace kb {

class Animator;
class Camera;
class Image;

class ParkingCutsceneManager : public Behaviour {
    KB_BEHAVIOUR(ParkingCutsceneManager)
public:
    static inline Handle<ParkingCutsceneManager> instance;

    Image* fadeScreen = nullptr; // full screen, with value animations "0" and "1"
    Animator* anim = nullptr;    // the fly-over
    Camera* drivingCam = nullptr;
    Camera* animationCamera = nullptr; // the fly-over camera

    void awake() override;

    // Picks the fly-over of the selected level (flag "L<level>") and takes the view.
    void startCamAnimation();
    void FadeIn();
    void fadeOut();
    // Hands the view back to the driving camera and asks the level's start prompts.
    void startMission();

private:
    void playFade(const char* id);
};

} // namespace kb
