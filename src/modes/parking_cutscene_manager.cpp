#include "modes/parking_cutscene_manager.h"

#include "prefs/prefs.h"
#include "render/animator.h"
#include "render/camera.h"
#include "rules/strip_animation.h"
#include "state/keys.h"
#include "ui/image.h"

#include <string>

namespace kb {

KB_REGISTER(ParkingCutsceneManager, KB_OP(startCamAnimation), KB_OP(FadeIn), KB_OP(fadeOut),
            KB_OP(startMission), KB_INSTANCE(instance))

void ParkingCutsceneManager::awake() {
    if (!instance) instance = this;
}

void ParkingCutsceneManager::startCamAnimation() {
    const int level = int(prefs().getFloat(keys::SelectedLevel)); // truncates toward zero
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
    // CustomizeLevel (the start-of-level prompts) is not part of this build yet; once it
    // is, this calls CustomizeLevel's ask().
    Log::info("ParkingCutsceneManager: no CustomizeLevel in this game; ask skipped");
}

} // namespace kb
