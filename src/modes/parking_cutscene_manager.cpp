// The parking fly-over's timeline and its operations (see parking_cutscene_manager.h).

#include "modes/parking_cutscene_manager.h"

#include "prefs/prefs.h"
#include "render/animator.h"
#include "render/camera.h"
#include "rules/customize_level.h"
#include "rules/strip_animation.h"
#include "state/keys.h"
#include "ui/image.h"

#include <algorithm>
#include <string>

namespace kb {

KB_REGISTER(ParkingCutsceneManager, KB_OP(startCamAnimation), KB_OP(FadeIn), KB_OP(fadeOut),
            KB_OP(startMission), KB_FIELD(fadeInAt), KB_FIELD(startMissionAt),
            KB_INSTANCE(instance))

void ParkingCutsceneManager::awake() {
    if (!instance) instance = this;
}

// If the options are absent or do not ask for the fly-over, playing_ stays false, update does
// nothing and neither camera is touched.
void ParkingCutsceneManager::start() {
    const CustomizeLevel* options = CustomizeLevel::instance.get();
    if (!options || !options->hasParkingCutscene) return;
    playing_ = true;
    time_ = 0;
    startCamAnimation();
    // Puts the camera on its first key at once instead of waiting for the first update. It must
    // follow startCamAnimation, which chooses path_.
    pose(0);
}

void ParkingCutsceneManager::update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    pose(time_);
    // Tested before the hand-over, so one long frame that passes both moments still runs FadeIn
    // first. The flag keeps it from starting again on later frames.
    if (!fadedIn_ && time_ >= fadeInAt) {
        fadedIn_ = true;
        FadeIn();
    }
    if (time_ >= startMissionAt) {
        // startMission switches the fade screen off and fadeOut switches it on again to play, so
        // the reverse order would hide the fade.
        playing_ = false;
        startMission();
        fadeOut(); // the driving view comes out of the black
    }
}

// The camera between the two keys around `t`, eased, its turn the shorter way round.
void ParkingCutsceneManager::pose(float t) {
    if (!path_ || path_->empty() || !animationCamera) return;
    const std::vector<FlyoverKey>& keys = *path_;
    std::size_t k = 0;
    // Finds the last key whose time is not after t, so the keys must be sorted by time. With keys
    // at 0, 2 and 5 s, t = 3 gives k = 1.
    while (k + 1 < keys.size() && keys[k + 1].time <= t)
        ++k;
    const FlyoverKey& a = keys[k];
    // Past the last key both ends are the same key, the span is 0 and u becomes 1, so the camera
    // holds the final pose.
    const FlyoverKey& b = keys[std::min(k + 1, keys.size() - 1)];
    const float span = b.time - a.time;
    float u = span > 0 ? clamp01((t - a.time) / span) : 1;
    // Smoothstep: the camera eases out of each key and into the next. A quarter of the way, u =
    // 0.25, becomes about 0.16.
    u = u * u * (3 - 2 * u);
    Transform& cam = animationCamera->gameObject().transform;
    cam.setPosition(lerp(a.position, b.position, u));
    cam.setRotation(slerp(Quat::euler(a.pitch, a.yaw, 0), Quat::euler(b.pitch, b.yaw, 0), u));
}

void ParkingCutsceneManager::startCamAnimation() {
    const int level = int(prefs().getFloat(keys::SelectedLevel)); // truncates toward zero
    // path_ points into paths, so that vector must not be changed while the fly-over plays.
    path_ = level >= 0 && level < int(paths.size()) && !paths[std::size_t(level)].empty()
                ? &paths[std::size_t(level)]
                : nullptr;
    if (!path_)
        Log::warning("ParkingCutsceneManager: no fly-over path for level " + std::to_string(level) +
                     "; the camera stays where it is");
    if (anim) {
        anim->setBool("L" + std::to_string(level), true);
    } else {
        Log::warning("ParkingCutsceneManager: no fly-over animator; flag L" +
                     std::to_string(level) + " not set");
    }
    if (drivingCam) drivingCam->setEnabled(false);
    if (animationCamera) animationCamera->setEnabled(true);
}

void ParkingCutsceneManager::playFade(const char* id) {
    if (!fadeScreen) {
        Log::warning(std::string("ParkingCutsceneManager: no fadeScreen; fade ") + id + " skipped");
        return;
    }
    // Activated first because startMission leaves the screen inactive before the second fade.
    fadeScreen->gameObject().setActive(true);
    StripAnimation::playById(fadeScreen->gameObject(), id);
}

void ParkingCutsceneManager::FadeIn() {
    playFade("0");
}

void ParkingCutsceneManager::fadeOut() {
    playFade("1");
}

void ParkingCutsceneManager::startMission() {
    if (fadeScreen) fadeScreen->gameObject().setActive(false);
    if (animationCamera) animationCamera->setEnabled(false);
    if (drivingCam) drivingCam->setEnabled(true);
    if (CustomizeLevel* options = CustomizeLevel::instance.get())
        options->ask(); // the level's start prompts, 0.2 s later
    else
        Log::info("ParkingCutsceneManager: no CustomizeLevel in this scene; ask skipped");
}

} // namespace kb
