/*
 * Takes the game from launch to its first real scene. With the privacy notice already accepted,
 * start plays the splash and schedules simpleLoading; otherwise nothing moves until the accept
 * button calls startLoading. Both set the loading flag, which lets fixedUpdate advance the bar,
 * and a full bar leads to loadScene.
 */
#include "flow/splash_driving.h"

#include "ads/remote_values.h"
#include "device/device.h"
#include "flow/loading_bar.h"
#include "prefs/prefs.h"
#include "render/animator.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "text/number_format.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_tweens.h"

#include <algorithm>

namespace kb {

KB_REGISTER(SplashDriving, KB_OP(simpleLoading), KB_OP(startLoading), KB_OP(loadScene),
            KB_OP(PrivacyPolicyLink), KB_FIELD(loading), KB_FIELD(loadingStay),
            KB_FIELD(privacyPolicyPanel), KB_FIELD(loadingPanel), KB_FIELD(splashSimple))

namespace {

RemoteValues* remoteValues(std::string_view call) {
    if (RemoteValues* r = RemoteValues::Instance.get()) return r;
    Log::info("SplashDriving: no RemoteValues in this scene; " + std::string(call) + " skipped");
    return nullptr;
}

} // namespace

void SplashDriving::start() {
    loading = false;
    if (!fill) Log::error("SplashDriving: no fill image; the bar completes at its first step");
    if (prefs().getInt(keys::Privacy) != 0) {
        // Accepted on an earlier start: the splash animation plays, then the bar.
        if (fadeOut) {
            fadeOut->gameObject().setActive(true);
            // Full opacity is set first so that the tween has the whole way from 1 to 0 to fade.
            fadeOut->color.a = 1;
            Tween::alpha(*fadeOut, 0, kFadeOutSeconds);
        }
        if (cutSceneAnimator) cutSceneAnimator->setEnabled(true);
        show(privacyPolicyPanel, false);
        // The method is scheduled by name, so this string must change along with any renaming of
        // simpleLoading.
        invoke("simpleLoading", kSplashSeconds);
    } else {
        show(splashSimple, false);
        show(loadingPanel, false);
        if (cutSceneAnimator) cutSceneAnimator->setEnabled(false);
        show(privacyPolicyPanel, true);
    }
}

void SplashDriving::simpleLoading() {
    show(loadingPanel, true);
    loading = true;
}

void SplashDriving::startLoading() {
    show(privacyPolicyPanel, false);
    show(splashSimple, true);
    if (fadeOut) fadeOut->gameObject().setActive(true);
    show(loadingPanel, true);
    // Stored as soon as the notice is accepted, so the next start takes the animated branch and
    // does not show it again.
    prefs().setInt(keys::Privacy, 1);
    loading = true;
}

void SplashDriving::fixedUpdate() {
    if (!loading) return;
    if (stepLoadingBar(loadingStay, kStepGrowth, fill, slider, fillPercentage)) {
        // Cleared before the scene change so that further physics steps neither move the bar nor
        // load the scene a second time.
        loading = false;
        loadScene();
    }
}

void SplashDriving::loadScene() {
    if (auto* r = remoteValues("LogGameStart")) r->LogGameStart();
    PrefStore& store = prefs();
    if (store.getFloat(keys::FirstTimeVisit) != 0) {
        engine().loadScene(sceneNames::Garage);
        return;
    }
    // First launch: straight into the first lesson's cutscene.
    store.setFloat(keys::LevelMode0Cleared, 2);
    // Set before the scene loads, so the next launch finds it nonzero and goes to the garage,
    // leaving the starting values here unwritten.
    store.setFloat(keys::FirstTimeVisit, 1);
    store.setInt(keys::IsFromGarage, 1);
    store.setFloat(keys::Mode, 0);
    store.setFloat(keys::SelectedLevel, 0);
    engine().loadScene(sceneNames::LessonsCutscene);
    if (auto* r = remoteValues("LogOpenFirst")) r->LogOpenFirst();
}

void SplashDriving::PrivacyPolicyLink() {
    device().openUrl(privacyPolicyUrl);
}

} // namespace kb
