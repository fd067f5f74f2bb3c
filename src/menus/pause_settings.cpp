/*
 * Drives a settings panel that has no save step. start loads the stored values through
 * TotalCheckSettings into the widgets, the vehicle settings and the on-screen controls; after that
 * the switch, hand, control-type and sensitivity handlers change their widgets and the store
 * together. While a sensitivity button is held, the bar's fill is the working value: update steps
 * it once a frame and storeSensitivity converts it back. Loading and button presses share
 * showControlType and selectHand, so both paths give the same layout.
 */
#include "menus/pause_settings.h"

#include "device/device.h"
#include "menus/audio_manager.h"
#include "menus/control_sets.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/joystick.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/vehicle_settings.h"

#include <algorithm>

namespace kb {

KB_REGISTER(PauseSettings, KB_OP(TotalCheckSettings), KB_OP(SetControls), KB_OP(LeftSideSelect),
            KB_OP(RightSideSelect), KB_OP(SteerSensitivityLeftButton),
            KB_OP(SteerSensitivityRightButton), KB_OP(SteerLeftDown), KB_OP(SteerLeftUp),
            KB_OP(SteerRightDown), KB_OP(SteerRightUp), KB_OP(soundOn), KB_OP(soundOff),
            KB_OP(musicOn), KB_OP(musicOff), KB_OP(ShopShow), KB_OP(ShopClose), KB_OP(FreeCashAd),
            KB_OP(FreeCashAdComplete), KB_OP(VisitWeb), KB_OP(moreApps), KB_FIELD(controlsValue),
            KB_FIELD(controlsFinal_Values), KB_FIELD(steerValue), KB_FIELD(isLeft),
            KB_FIELD(isRight), KB_FIELD(SoundOn), KB_FIELD(SoundOff), KB_FIELD(MusicOn),
            KB_FIELD(MusicOff), KB_FIELD(ShopPanel), KB_FIELD(LeftSidePanel),
            KB_FIELD(RightSidePanel), KB_INSTANCE(instance))

namespace {

// The bar spans sensitivities 1 to 5: fill = sensitivity / 5.
constexpr float kSensitivityPerFill = 5;
// As a fill: 0.2 times 5 is a sensitivity of 1.
constexpr float kFirstRunSteerValue = 0.2f;
constexpr float kFillStep = 0.003f;
// A step down is taken only from above this fill, so the last one can land slightly below it:
// 0.201 becomes 0.198.
constexpr float kFillBottom = 0.2f;
constexpr float kMinusOffAtOrBelow = 0.3f;
constexpr float kMinusOnAbove = 0.4f;
const Color kYellow{1, 0.92f, 0.016f, 1};
const Color kWhite{1, 1, 1, 1};

void tint(Image* image, const Color& color) {
    if (image) image->color = color;
}

void setInteractable(Button* button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Re-applies the stored volumes to the audio sources; the on/off switches have no part in the
// result.
void checkAudio() {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->CheckSettings();
    else
        Log::info("PauseSettings: no AudioManager in this scene; CheckSettings skipped");
}

} // namespace

void PauseSettings::awake() {
    if (!instance) instance = this;
}

void PauseSettings::start() {
    TotalCheckSettings();
}

void PauseSettings::onEnable() {
    showEarning();
}

void PauseSettings::update() {
    // With both buttons held the two steps cancel in mid-bar: 0.5 goes to 0.497 and back to 0.5
    // within the frame.
    if (isLeft) SteerSensitivityLeftButton();
    if (isRight) SteerSensitivityRightButton();
    showEarning();
}

void PauseSettings::TotalCheckSettings() {
    PrefStore& store = prefs();
    VehicleSettings& vehicle = VehicleSettings::get();
    if (store.getInt(keys::FirstRunSet) == 0) {
        store.setInt(keys::Controls, 0);
        store.setInt(keys::ControlDirection, 0);
        steerValue = kFirstRunSteerValue;
        vehicle.gyroSensitivity = steerValue * kSensitivityPerFill;
    }
    // A stored 0 counts as not set and is seeded from the vehicle. On a first run 0.2 times 5
    // makes the vehicle's value 1, that 1 is stored here, and the read further down turns it into
    // a fill of 1 / 5 = 0.2. Seeding must stay ahead of that read, or the bar would start at 0.
    if (store.getFloat(keys::SteerSens) == 0)
        store.setFloat(keys::SteerSens, vehicle.gyroSensitivity);

    controlsValue = controlsFinal_Values = store.getInt(keys::Controls);

    const int sound = store.getInt(keys::SoundSwitch);
    // Any value other than 0 or 1 leaves the two objects as the scene has them.
    if (sound == 0 || sound == 1) {
        show(SoundOn, sound == 0);
        show(SoundOff, sound == 1);
        checkAudio();
    }
    const int music = store.getInt(keys::MusicSwitch);
    if (music == 0 || music == 1) {
        show(MusicOn, music == 0);
        show(MusicOff, music == 1);
        checkAudio();
    }

    // From here steerValue holds the sensitivity itself, while the minus and plus handlers put the
    // fill into it. storeSensitivity multiplies by 5, so it must run only after steerValue has
    // been set from the fill.
    steerValue = store.getFloat(keys::SteerSens);
    vehicle.gyroSensitivity = steerValue;
    if (SteeringFill) {
        SteeringFill->fillAmount = steerValue / kSensitivityPerFill;
        // Loading only ever enables the two buttons; disabling them is left to the step handlers.
        if (SteeringFill->fillAmount < 1) setInteractable(SteerRight, true);
        if (SteeringFill->fillAmount > kMinusOnAbove) setInteractable(SteerLeft, true);
    } else {
        Log::warning("PauseSettings: no SteeringFill bar in this scene");
    }

    const int hand = store.getInt(keys::ControlDirection);
    // The false keeps a load from writing the hand back to the store.
    if (hand == 0 || hand == 1) selectHand(hand == 0, false);

    showControlType(controlsValue);
    // Set once the defaults are in place, so later calls keep the player's choices.
    store.setInt(keys::FirstRunSet, 1);
}

// Control type 0 to 2 sets the vehicle's controller and highlights its button; any other
// value leaves every button normal and the controller as it is.
void PauseSettings::showControlType(int index) {
    for (std::size_t i = 0; i < controlsButtons.size(); ++i) {
        Image* look = controlsButtons[i] ? controlsButtons[i]->getComponent<Image>() : nullptr;
        if (look && i < ControlNormal.size()) look->sprite = ControlNormal[i];
    }
    // A negative result marks an index outside the known types. The return below also keeps a
    // negative index away from the array accesses further down.
    const int type = controllerTypeForControls(index);
    if (type < 0) {
        Log::warning("PauseSettings: control type " + std::to_string(index) + " is not 0 to 2");
        return;
    }
    VehicleSettings::get().mobileControllerType = type;
    // Only type 2 touches the joystick, and only to show it; picking another type does not hide it
    // here.
    if (index == 2) {
        // The controls wired in the scene come first, the shared instance is the fallback.
        MobileControls* controls = MobileButtons ? MobileButtons : MobileControls::instance.get();
        if (controls && controls->joystick)
            controls->joystick->gameObject().setActive(true);
        else
            Log::info("PauseSettings: no on-screen joystick in this scene to show");
    }
    if (index < int(controlsButtons.size()) && controlsButtons[index]) {
        Image* look = controlsButtons[index]->getComponent<Image>();
        if (look && index < int(ControlHighLighted.size()))
            look->sprite = ControlHighLighted[index];
    }
}

void PauseSettings::SetControls(int index) {
    showControlType(index);
    controlsValue = controlsFinal_Values = index;
    prefs().setInt(keys::Controls, index);
}

// The scene start shows the stored hand; the hand buttons also flip the control-type
// buttons and the jet controls, and store the choice.
void PauseSettings::selectHand(bool leftHand, bool fromButton) {
    if (fromButton) {
        for (GameObject* button : controlsButtons) {
            if (!button) continue;
            Vec3 scale = button->transform.localScale();
            // Set to plus or minus 1 rather than negated, so pressing the same hand twice does not
            // flip the buttons back.
            scale.x = leftHand ? 1.0f : -1.0f;
            button->transform.setLocalScale(scale);
        }
    }
    tint(LeftHandButton, leftHand ? kYellow : kWhite);
    tint(RightHandButton, leftHand ? kWhite : kYellow);
    show(LeftSidePanel, leftHand);
    show(RightSidePanel, !leftHand);
    if (fromButton) {
        show(leftSideJetControl, leftHand);
        show(rightSideJetControl, !leftHand);
    }
    MobileControls* controls = MobileButtons ? MobileButtons : MobileControls::instance.get();
    if (!controls) {
        Log::info("PauseSettings: no MobileControls in this scene; hand layout not applied");
    } else if (leftHand) {
        pointControlsAtSet(*controls, LeftSideButtons, leftSteering, leftJoystick, "PauseSettings");
    } else {
        pointControlsAtSet(*controls, RightSideButtons, RightSteering, rightJoystick,
                           "PauseSettings");
    }
    // Reached even when no MobileControls was found, so the choice still applies at the next load
    // in a scene that has them. 0 is left, 1 is right.
    if (fromButton) prefs().setInt(keys::ControlDirection, leftHand ? 0 : 1);
}

void PauseSettings::LeftSideSelect() {
    selectHand(true, true);
}
void PauseSettings::RightSideSelect() {
    selectHand(false, true);
}

// Expects steerValue to hold the bar's fill: 0.5 stores 2.5. It runs on each frame of a held
// button, so the vehicle follows the bar at once.
void PauseSettings::storeSensitivity() {
    const float sensitivity = steerValue * kSensitivityPerFill;
    VehicleSettings::get().gyroSensitivity = sensitivity;
    prefs().setFloat(keys::SteerSens, sensitivity);
}

void PauseSettings::SteerSensitivityLeftButton() {
    if (!SteeringFill) return;
    // A reference, so the assignment below moves the visible bar itself.
    float& fill = SteeringFill->fillAmount;
    if (fill > kFillBottom) fill = std::max(0.0f, fill - kFillStep);
    steerValue = fill;
    // For example 0.302 steps to 0.299 and the button goes off. That does not clear isLeft, so
    // update keeps stepping towards 0.2 until SteerLeftUp is called.
    if (fill <= kMinusOffAtOrBelow) setInteractable(SteerLeft, false);
    setInteractable(SteerRight, true);
    storeSensitivity();
}

void PauseSettings::SteerSensitivityRightButton() {
    if (!SteeringFill) return;
    float& fill = SteeringFill->fillAmount;
    if (fill < 1) fill = std::min(1.0f, fill + kFillStep); // the bar stops exactly at 1
    steerValue = fill;
    // The exact comparison works because std::min returns 1 itself once a step would pass it:
    // 0.999 plus 0.003 gives 1, not 1.002.
    if (fill == 1) setInteractable(SteerRight, false);
    setInteractable(SteerLeft, true);
    storeSensitivity();
}

void PauseSettings::soundOn() {
    AudioManager::playClick();
    prefs().setInt(keys::SoundSwitch, 0);
    show(SoundOn, true);
    show(SoundOff, false);
    checkAudio();
}

void PauseSettings::soundOff() {
    // Switching off still clicks while the stored volume is above 0, since playClick looks at the
    // volume and not at this switch.
    AudioManager::playClick();
    prefs().setInt(keys::SoundSwitch, 1);
    show(SoundOn, false);
    show(SoundOff, true);
    checkAudio();
}

void PauseSettings::musicOn() {
    AudioManager::playClick();
    prefs().setInt(keys::MusicSwitch, 0);
    show(MusicOn, true);
    show(MusicOff, false);
    checkAudio();
}

void PauseSettings::musicOff() {
    AudioManager::playClick();
    prefs().setInt(keys::MusicSwitch, 1);
    show(MusicOn, false);
    show(MusicOff, true);
    checkAudio();
}

void PauseSettings::ShopShow() {
    show(ShopPanel, true);
}
void PauseSettings::ShopClose() {
    show(ShopPanel, false);
}

void PauseSettings::FreeCashAd() {
    (void)device().reachability();
}

void PauseSettings::FreeCashAdComplete() {
    if (device().reachability() != Reachability::NotReachable) prefs().setInt(keys::Earn1000, 1);
}

void PauseSettings::VisitWeb() {
    if (webPageUrl.empty())
        Log::warning("PauseSettings.VisitWeb: no web page address is set");
    else
        device().openUrl(webPageUrl);
}

void PauseSettings::moreApps() {
    if (moreAppsUrl.empty())
        Log::warning("PauseSettings.moreApps: no store page address is set");
    else
        device().openUrl(moreAppsUrl);
}

// Reformats only when the balance changed, so a steady frame allocates nothing.
void PauseSettings::showEarning() {
    if (!earningDisplayText) return;
    const float earning = prefs().getFloat(keys::TotalEarning);
    // shownEarning_ starts at 0, so without earningShown_ a first balance of 0 would look already
    // shown and the text would never be written.
    if (earningShown_ && earning == shownEarning_) return;
    earningDisplayText->text = formatDefault(earning);
    shownEarning_ = earning;
    earningShown_ = true;
}

} // namespace kb
