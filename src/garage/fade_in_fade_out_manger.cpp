// The garage's buy cut-scene fade. The file keeps the registered spelling
// "FadeInFadeOutManger" on purpose.

#include "garage/fade_in_fade_out_manger.h"

#include "garage/buy_cutscene_manager.h"
#include "menus/ui_manager.h"
#include "render/camera.h"

#include "tween/tween.h"
#include "ui/image.h"
#include "ui/ui_tweens.h"

namespace kb {

// invoke reaches its steps by these names, so renaming a method means changing both this list and
// the strings passed to invoke. Each fade has two overloads, and the casts pick the one meant.
KB_REGISTER(FadeInFadeOutManger, KB_OP_AS(fadeInScreen, void (FadeInFadeOutManger::*)()),
            KB_OP_AS(fadeInScreen, void (FadeInFadeOutManger::*)(float)),
            KB_OP_AS(fadeOutScreen, void (FadeInFadeOutManger::*)()),
            KB_OP_AS(fadeOutScreen, void (FadeInFadeOutManger::*)(float)), KB_OP(fadeInFadeOut),
            KB_OP(Ending), KB_OP(TheEnd), KB_OP(hide), KB_FIELD(fadeInTime), KB_FIELD(fadeOutTime),
            KB_FIELD(waitInBetween), KB_FIELD(fadeIn), KB_FIELD(fadeOut), KB_INSTANCE(instance))

void FadeInFadeOutManger::awake() {
    if (!instance) instance = this;
}

// The id is taken by reference so that the new tween's id replaces the cancelled one. A null image
// is ignored, which lets hide call this without checks of its own.
void FadeInFadeOutManger::fadeAlpha(Image* image, int& tween, float to, float seconds) {
    if (!image) return;
    Tween::cancel(tween);
    tween = Tween::alpha(*image, to, seconds).id();
}

void FadeInFadeOutManger::fadeInScreen(float time) {
    fadeInTime = time;
    fadeInScreen();
}

void FadeInFadeOutManger::fadeOutScreen(float time) {
    fadeOutTime = time;
    fadeOutScreen();
}

void FadeInFadeOutManger::fadeInScreen() {
    if (!fadeIn || !fadeOut) {
        Log::error("FadeInFadeOutManger: fadeIn or fadeOut image not set; fade skipped");
        return;
    }
    fadeIn->gameObject().setActive(true);
    fadeAlpha(fadeIn, fadeInTween_, 1, fadeInTime);
    // The reveal image turns opaque again while hidden, ready for the next reveal.
    fadeOut->gameObject().setActive(false);
    fadeAlpha(fadeOut, fadeOutTween_, 1, fadeInTime);
}

void FadeInFadeOutManger::fadeOutScreen() {
    if (!fadeIn || !fadeOut) {
        Log::error("FadeInFadeOutManger: fadeIn or fadeOut image not set; reveal skipped");
        return;
    }
    // Once the fade to black has finished both images are opaque, so swapping them here does not
    // show.
    fadeOut->gameObject().setActive(true);
    fadeAlpha(fadeOut, fadeOutTween_, 0, fadeOutTime);
    fadeIn->gameObject().setActive(false);
    fadeAlpha(fadeIn, fadeInTween_, 0, fadeOutTime);
}

// The three steps are all timed from this call, not from one another, so the wait includes the
// fade to black. With 0.5, 0.75 and 0.7 the screen is black at 0.5 s, the reveal runs from 0.7 to
// 1.45 s, and Ending comes at 0.5 + 0.75 + 5 = 6.25 s.
void FadeInFadeOutManger::fadeInFadeOut(float _fadeInTime, float _fadeInOut, float _waitInBetween) {
    cancelInvoke();
    fadeInTime = _fadeInTime;
    fadeOutTime = _fadeInOut;
    invoke("fadeInScreen", 0);
    invoke("fadeOutScreen", _waitInBetween);
    invoke("Ending", _fadeInTime + _fadeInOut + 5);
}

void FadeInFadeOutManger::Ending() {
    fadeInScreen(0.5f);
    // The fade takes 0.5 of these 1.7 s, which leaves 1.2 s of black before TheEnd.
    invoke("TheEnd", 1.7f);
}

void FadeInFadeOutManger::TheEnd() {
    fadeOutScreen(1.5f);
    // The reveal lasts 1.5 s, so hide runs 0.2 s after it ends.
    invoke("hide", 1.7f);
    // The garage comes back after the buy cut-scene: its camera, shop button and car panel.
    if (UIManager* hub = UIManager::instance.get()) {
        if (hub->garageCam) hub->garageCam->setEnabled(true);
        show(hub->shopBtn, true);
        show(hub->selectVehiclePanel, true);
    } else {
        Log::info("FadeInFadeOutManger: no UIManager in this scene; garage camera, shop button "
                  "and vehicle panel not restored");
    }
    if (BuyCutsceneManager* rig = BuyCutsceneManager::instance.get()) {
        show(rig->gameObject().child(0), false);
    } else {
        Log::info("FadeInFadeOutManger: no BuyCutsceneManager in this scene; cut-scene set not "
                  "hidden");
    }
}

void FadeInFadeOutManger::hide() {
    if (fadeIn) fadeIn->gameObject().setActive(false);
    if (fadeOut) fadeOut->gameObject().setActive(false);
    // Zero seconds resets the alphas for the next sequence: fadeOut opaque, fadeIn transparent.
    fadeAlpha(fadeOut, fadeOutTween_, 1, 0);
    fadeAlpha(fadeIn, fadeInTween_, 0, 0);
    cancelInvoke();
}

} // namespace kb
