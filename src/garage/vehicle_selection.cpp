/*
 * Drives the car browser from one index, activeObjectIdx: the arrows move it, Buy and play read
 * it, and the visible controls follow from it. Ownership, balance and the chosen car live in the
 * preferences, so a purchase must be stored before UpdateLeftRight reads it back. Opening the
 * panel starts a short delay before the orbit camera wakes. Buying hides the panel and schedules
 * two named steps that run beside the fade's own sequence and end by showing the panel again.
 * Other screens are reached through UIManager, and a missing one is logged or passed over.
 */
#include "garage/vehicle_selection.h"

#include "ads/remote_values.h"

#include "audio/audio_listener.h"
#include "device/device.h"
#include "garage/buy_cutscene_manager.h"
#include "garage/camera_manager.h"
#include "garage/fade_in_fade_out_manger.h"
#include "garage/touch_orbit_camera.h"
#include "menus/audio_manager.h"
#include "menus/ui_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/text.h"

#include <cctype>

namespace kb {

// startRotate, hideCutsceneThings and restoreAfterCutscene are scheduled by name, so their entries
// here must match the strings given to invoke. checkPrivacyPolicy is overloaded, and the cast
// registers the form without arguments.
KB_REGISTER(VehicleSelection, KB_OP(UpdateLeftRight), KB_OP(leftClick), KB_OP(rightClick),
            KB_OP(Buy), KB_OP(buyCutscene), KB_OP(hideCutsceneThings), KB_OP(restoreAfterCutscene),
            KB_OP(startRotate), KB_OP(Select), KB_OP(play), KB_OP(updateEarning), KB_OP(Back),
            KB_OP(exitBack), KB_OP(YES), KB_OP(exitYes), KB_OP(NO), KB_OP(exitNo),
            KB_OP(notEnoughOkButton), KB_OP(openShopPanel), KB_OP(privacyPolicy),
            KB_OP_AS(checkPrivacyPolicy, void (VehicleSelection::*)()), KB_OP(acceptPrivacyPolicy),
            KB_OP(applyPrivacyPolicy), KB_OP(gotoLink), KB_OP(moreApps), KB_OP(rateUsYes),
            KB_FIELD(activeObjectIdx), KB_FIELD(surroundingCars), KB_FIELD(vehiclesNameText),
            KB_FIELD(customizeButton), KB_FIELD(upgradeButton), KB_FIELD(leftArrow),
            KB_FIELD(rightArrow), KB_FIELD(lockImage), KB_FIELD(carPrice), KB_FIELD(buyButton),
            KB_FIELD(playButton), KB_FIELD(privacyTick), KB_INSTANCE(instance))

namespace {

// Changes whether the button reacts, not whether it is shown. A null object or one without a
// Button is ignored.
void setInteractable(GameObject* object, bool interactable) {
    if (!object) return;
    if (auto* b = object->getComponent<Button>()) b->interactable = interactable;
}

std::string upperCase(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The hub of the garage; every screen of the scene relies on it.
UIManager* hub(const char* operation) {
    if (UIManager* h = UIManager::instance.get()) return h;
    Log::error(std::string("VehicleSelection.") + operation + ": no UIManager in this scene");
    return nullptr;
}

// The earning text is only the number; its parent object is the whole display, so that is what
// gets shown or hidden.
GameObject* coinDisplay(const UIManager& h) {
    return h.earning ? h.earning->gameObject().parent() : nullptr;
}

// An empty address is a build setting left out: it is logged and the device is not asked to open
// anything.
void openPage(const std::string& url, const char* what) {
    if (url.empty()) {
        Log::warning(std::string("VehicleSelection: no address is set for ") + what);
        return;
    }
    device().openUrl(url);
}

} // namespace

void VehicleSelection::awake() {
    if (!instance) instance = this;
}

void VehicleSelection::start() {
    Time::setTimeScale(1);
    device().setScreenSleep(false);
}

void VehicleSelection::onEnable() {
    updateEarning();
    show(surroundingCars, true);
    prefs().setInt(keys::IsFromGarage, 0);
    AudioListener::setVolume(1);
    // Must be written before UpdateLeftRight below, which reads ownership back; otherwise car 0
    // would show as locked on a first run.
    prefs().setInt(keys::ownership(0), 1);
    // The car panel's screen carries the coin display and the settings button; the buy
    // cut-scene hides both and nothing else would bring them back.
    if (UIManager* h = UIManager::instance.get()) {
        show(coinDisplay(*h), true);
        show(h->settingButton, true);
    }
    show(lockImage, false);
    show(buyButton, false);
    UpdateLeftRight();
    // The two buttons may already be visible for an owned car but do not react until startRotate,
    // 1.2 s later.
    setButtonsInteractable(false);
    invoke("startRotate", kStartRotateDelay);
}

bool VehicleSelection::owned(int car) const {
    return prefs().getInt(keys::ownership(car)) == 1;
}

void VehicleSelection::UpdateLeftRight() {
    const bool own = owned(activeObjectIdx);
    show(customizeButton, own);
    show(upgradeButton, own);
    show(playButton, own);
    show(lockImage, !own);
    show(buyButton, !own);
    setInteractable(leftArrow, activeObjectIdx > 0);
    // The size is cast to int before 1 is subtracted, so an empty list gives -1 and the arrow is
    // off instead of the unsigned value wrapping round. With five cars the right arrow works for
    // indexes 0 to 3 and the left one for 1 to 4.
    setInteractable(rightArrow, activeObjectIdx < int(vehicleList.size()) - 1);
}

void VehicleSelection::leftClick() {
    browseTo(activeObjectIdx - 1);
}

void VehicleSelection::rightClick() {
    browseTo(activeObjectIdx + 1);
}

void VehicleSelection::browseTo(int car) {
    // The arrows' interactable state keeps the index in range; a call past either end
    // (a script, a stale press) is refused rather than showing no car at all.
    if (car < 0 || car >= int(vehicleList.size())) {
        Log::warning("VehicleSelection: no car " + std::to_string(car) + " to browse to (" +
                     std::to_string(vehicleList.size()) + " cars); the car stays");
        return;
    }
    // Needs the old index, so it comes before the assignment. The old index is not checked here
    // and must already be a position in vehicleList.
    show(vehicleList[std::size_t(activeObjectIdx)], false);
    activeObjectIdx = car;
    UpdateLeftRight();
    show(vehicleList[std::size_t(car)], true);
    // The name and price tables may be shorter than vehicleList; a car beyond their end leaves the
    // text as it was.
    if (vehiclesNameText && car < int(vehiclesName.size()))
        vehiclesNameText->text = upperCase(vehiclesName[std::size_t(car)]);
    if (prefs().getInt(keys::ownership(car)) != 0) {
        show(lockImage, false);
        show(buyButton, false);
        show(playButton, true);
    } else {
        show(lockImage, true);
        show(buyButton, true);
        if (carPrice && car < int(prices.size()))
            carPrice->text = formatDefault(prices[std::size_t(car)]);
        show(playButton, false);
    }
    Log::info("VehicleSelection: no UpgradePlusCustomization in this build; stats skipped");
    AudioManager::playClick();
}

void VehicleSelection::Buy() {
    const int car = activeObjectIdx;
    // The price table decides what can be bought: a car without an entry is refused before the
    // balance is read.
    if (car < 0 || car >= int(prices.size())) {
        Log::error("VehicleSelection.Buy: no price for car " + std::to_string(car) +
                   "; nothing bought");
        return;
    }
    const float balance = prefs().getFloat(keys::TotalEarning);
    const int price = prices[std::size_t(car)];
    Log::info("VehicleSelection: no GetThisCar in this build; its dialogue is not hidden");
    UIManager* h = hub("Buy");
    // A balance of 5000 buys a car priced 5000 and leaves 0; 4999 opens the dialogue and leaves
    // the preferences untouched.
    if (balance >= float(price)) {
        show(playButton, true);
        prefs().setFloat(keys::TotalEarning, balance - float(price));
        updateEarning();
        prefs().setInt(keys::ownership(car), 1);
        if (h) setInteractable(h->playButton, true);
        show(buyButton, false);
        show(lockImage, false);
        // The new balance and the ownership are stored by now, so the cut-scene, which hides this
        // panel, starts from a finished purchase.
        buyCutscene();
        UpdateLeftRight();
        if (RemoteValues* r = RemoteValues::Instance.get())
            r->LogRewardEvent(price, "unlock_car_by_coin" + std::to_string(car));
        else
            Log::info("VehicleSelection: no RemoteValues; LogRewardEvent(" + std::to_string(price) +
                      ", unlock_car_by_coin" + std::to_string(car) + ") skipped");
    } else if (h) {
        show(h->notEnoughPanel, true);
    }
    updateEarning();
    AudioManager::playClick();
}

void VehicleSelection::buyCutscene() {
    // Drops a startRotate still waiting from the panel's opening. It has to come before the invoke
    // calls below, or it would remove them too.
    cancelInvoke();
    gameObject().setActive(false);
    // These run while the panel is inactive, so the sequence depends on scheduled calls still
    // firing on a hidden object. The first comes at 0.48 s, just before the 0.5 s fade to black is
    // complete.
    invoke("hideCutsceneThings", kHideCutsceneDelay);
    invoke("restoreAfterCutscene", kCutsceneEndDelay);
    if (FadeInFadeOutManger::instance)
        FadeInFadeOutManger::instance->fadeInFadeOut(0.5f, 0.75f, 0.7f);
    else
        Log::warning("VehicleSelection: no FadeInFadeOutManger; the buy cut-scene has no fade");
    if (UIManager* h = hub("buyCutscene")) show(coinDisplay(*h), true);
}

void VehicleSelection::hideCutsceneThings() {
    UIManager* h = hub("hideCutsceneThings");
    // The garage camera goes off before the cut-scene starts. Both happen behind the nearly black
    // screen, and the reveal follows at 0.7 s.
    if (h && h->garageCam) h->garageCam->setEnabled(false);
    if (BuyCutsceneManager::instance)
        BuyCutsceneManager::instance->playCutScne();
    else
        Log::warning("VehicleSelection: no BuyCutsceneManager; the buy cut-scene is not played");
    if (h) {
        show(h->shopBtn, false);
        show(h->settingButton, false);
        show(coinDisplay(*h), false);
    }
}

// Each step sets a fixed state instead of toggling it, so it does no harm that the fade's TheEnd
// does the same at this moment, whichever runs first.
void VehicleSelection::restoreAfterCutscene() {
    UIManager* h = hub("restoreAfterCutscene");
    if (!h) return;
    if (h->garageCam) h->garageCam->setEnabled(true);
    if (BuyCutsceneManager::instance)
        show(BuyCutsceneManager::instance->gameObject().child(0), false);
    show(h->shopBtn, true);
    show(h->selectVehiclePanel, true);
}

// The orbit component is looked up on CameraManager's defaultCam at each call; if any link is
// missing, the call only logs. Enabling it makes the camera's pose at that moment the start of the
// orbit.
void VehicleSelection::setOrbitCamera(bool enabled) {
    CameraManager* cameras = CameraManager::instance.get();
    TouchOrbitCamera* orbit = cameras && cameras->defaultCam
                                  ? cameras->defaultCam->getComponent<TouchOrbitCamera>()
                                  : nullptr;
    if (!orbit) {
        Log::warning("VehicleSelection: no orbit camera on the garage camera");
        return;
    }
    orbit->setEnabled(enabled);
}

void VehicleSelection::setButtonsInteractable(bool interactable) {
    setInteractable(customizeButton, interactable);
    setInteractable(upgradeButton, interactable);
}

void VehicleSelection::startRotate() {
    setOrbitCamera(true);
    setButtonsInteractable(true);
}

void VehicleSelection::Select() {
    UIManager* h = hub("Select");
    // Checked before anything changes, so without a customise panel the orbit camera stays on and
    // the car panel stays open.
    if (!h || !h->customizePanel) {
        AudioManager::playClick();
        Log::info("VehicleSelection: no customise screen in this build; Select skipped");
        return;
    }
    // Switched off before the camera is sent to its station, so that drags cannot pull it back
    // into the orbit on the way.
    setOrbitCamera(false);
    AudioManager::playClick();
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->moveCameraTo(cameras->customizeCarCamPosition, cameras->carCustomizeLookAt, 3);
    show(h->customizePanel, true);
    gameObject().setActive(false);
}

void VehicleSelection::play() {
    UIManager* h = hub("play");
    // Stored before the panels change, so the choice is already in the preferences when the mode
    // selection appears.
    prefs().setInt(keys::SelectedVehicleIndex, activeObjectIdx);
    prefs().setInt(keys::CarFromGarage, 1);
    if (h && h->modeSelectionPanel) {
        gameObject().setActive(false);
        show(h->modeSelectionPanel, true);
    } else {
        // Hiding the car panel with nothing to show would leave an empty garage.
        Log::error("VehicleSelection.play: no mode selection panel in this scene; the car panel "
                   "stays");
    }
    AudioManager::playClick();
    if (RemoteValues* r = RemoteValues::Instance.get()) {
        r->mainMenuAds();
        r->LogVehicle_Selected();
    } else {
        Log::info("VehicleSelection: no RemoteValues; mainMenuAds and LogVehicle_Selected skipped");
    }
}

void VehicleSelection::updateEarning() {
    // Asks for the instance directly instead of through hub(), so a scene without UIManager is
    // passed over with no error on each refresh.
    if (UIManager* h = UIManager::instance.get()) h->updateEarning();
}

void VehicleSelection::Back() {
    AudioManager::playClick();
    if (UIManager* h = hub("Back")) show(h->exitPanel, true);
}

void VehicleSelection::exitBack() {
    Back();
}

void VehicleSelection::YES() {
    AudioManager::playClick();
    quit();
}

void VehicleSelection::exitYes() {
    AudioManager::playClick();
    // The dialogue closes before quit, because quit returns when no quitApplication is set and the
    // garage then stays in use.
    if (UIManager* h = hub("exitYes")) show(h->exitPanel, false);
    quit();
}

void VehicleSelection::NO() {
    AudioManager::playClick();
    if (UIManager* h = hub("NO")) show(h->exitPanel, false);
}

void VehicleSelection::exitNo() {
    NO();
}

void VehicleSelection::quit() {
    // An empty std::function throws when called, so it is tested first.
    if (quitApplication) {
        quitApplication();
        return;
    }
    Log::info("VehicleSelection: this run has no way to close the application; the garage stays");
}

void VehicleSelection::notEnoughOkButton() {
    AudioManager::playClick();
    UIManager* h = hub("notEnoughOkButton");
    if (!h) return;
    show(h->notEnoughPanel, false);
    if (h->shopPanel)
        h->shopPanel->setActive(true);
    else
        Log::info("VehicleSelection: no shop in this build; shop panel not opened");
}

void VehicleSelection::openShopPanel() {
    UIManager* h = hub("openShopPanel");
    if (!h) return;
    if (!h->shopPanel) {
        AudioManager::playClick();
        Log::info("VehicleSelection: no shop in this build; shop panel not opened");
        return;
    }
    // An open shop is left alone, without a second click sound.
    if (h->shopPanel->activeSelf()) return;
    AudioManager::playClick();
    h->shopPanel->setActive(true);
}

void VehicleSelection::privacyPolicy() {
    if (prefs().getInt(keys::Privacy) != 0) return;
    if (UIManager* h = hub("privacyPolicy")) show(h->privacyPolicyPanel, true);
}

void VehicleSelection::checkPrivacyPolicy(GameObject* tick) {
    AudioManager::playClick();
    if (tick) tick->setActive(!tick->activeSelf());
}

void VehicleSelection::checkPrivacyPolicy() {
    checkPrivacyPolicy(privacyTick);
}

void VehicleSelection::acceptPrivacyPolicy() {
    AudioManager::playClick();
    // Stored before the hub is looked up, so the acceptance is kept even when there is no
    // UIManager to close the panel.
    prefs().setInt(keys::Privacy, 1);
    UIManager* h = hub("acceptPrivacyPolicy");
    if (!h) return;
    show(h->privacyPolicyPanel, false);
    h->Cutscene();
}

// Unlike privacyPolicy, this shows the panel whether or not the policy was accepted before.
void VehicleSelection::applyPrivacyPolicy() {
    if (UIManager* h = hub("applyPrivacyPolicy")) show(h->privacyPolicyPanel, true);
    AudioManager::playClick();
}

void VehicleSelection::gotoLink() {
    AudioManager::playClick();
    openPage(privacyPolicyUrl, "the privacy-policy page");
}

void VehicleSelection::moreApps() {
    AudioManager::playClick();
    openPage(moreAppsUrl, "the developer's store page");
}

void VehicleSelection::rateUsYes() {
    AudioManager::playClick();
    // The base address is tested before the id is added: an empty base plus an id is no longer
    // empty and would pass openPage's own check.
    if (storeDetailsUrl.empty()) {
        openPage(storeDetailsUrl, "the store's details page");
        return;
    }
    openPage(storeDetailsUrl + device().applicationId(), "the store's details page");
}

} // namespace kb
