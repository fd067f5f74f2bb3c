#pragma once
// The camera fly-over at the start of a parking level. Its timeline drives it: from the
// level's load, when the level options ask for it, it picks the level's posed camera path
// (startCamAnimation), glides the fly-over camera along it, fades to black (FadeIn), hands
// the view back (startMission, which asks the level's start prompts) and fades back in
// (fadeOut), all within kMaxSeconds, behind the press-to-continue panel.

#include "core/core.h"

#include <vector>

namespace kb {

class Animator;
class Camera;
class Image;

// One pose of the fly-over camera, at `time` seconds from the load.
struct FlyoverKey {
    float time = 0;
    Vec3 position{};
    float yaw = 0;   // degrees
    float pitch = 0; // degrees, down positive
};

class ParkingCutsceneManager : public Behaviour {
    KB_BEHAVIOUR(ParkingCutsceneManager)
public:
    static inline Handle<ParkingCutsceneManager> instance;
    static constexpr float kMaxSeconds = 8;

    Image* fadeScreen = nullptr; // full screen, with value animations "0" and "1"
    Animator* anim = nullptr;    // the fly-over's state: flag "L<level>" and the time
    Camera* drivingCam = nullptr;
    Camera* animationCamera = nullptr; // the fly-over camera

    // The posed camera path of each level, by level index (empty: no fly-over there),
    // and the moments of the timeline's operations, in seconds from the load.
    std::vector<std::vector<FlyoverKey>> paths;
    float fadeInAt = 6.2f;
    float startMissionAt = 7.0f; // fadeOut follows in the same step

    void awake() override;
    // Starts the timeline when the level options ask for the fly-over.
    void start() override;
    void update() override;

    // Picks the fly-over of the selected level (flag "L<level>") and takes the view.
    void startCamAnimation();
    void FadeIn();
    void fadeOut();
    // Hands the view back to the driving camera and asks the level's start prompts.
    void startMission();

    bool playing() const { return playing_; }
    float timelineSeconds() const { return time_; }

private:
    void playFade(const char* id);
    void pose(float t);

    const std::vector<FlyoverKey>* path_ = nullptr;
    bool playing_ = false;
    bool fadedIn_ = false;
    float time_ = 0;
};

} // namespace kb
