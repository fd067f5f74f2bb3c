#include "menus/ui_manager.h"

#include "prefs/prefs.h"
#include "render/camera.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/text.h"

namespace kb {

KB_REGISTER(UIManager, KB_OP(updateEarning), KB_OP(Cutscene), KB_OP(DailyRewardOn),
            KB_FIELD(dailyRewardPanel), KB_FIELD(cutscenePanel), KB_FIELD(garageVehicleCam),
            KB_FIELD(playButton), KB_FIELD(earning), KB_FIELD(settingButton),
            KB_FIELD(selectVehiclePanel), KB_FIELD(modeSelectionPanel), KB_FIELD(notEnoughPanel),
            KB_FIELD(loadingPanel), KB_FIELD(exitPanel), KB_FIELD(shopPanel),
            KB_FIELD(settingPanel), KB_FIELD(privacyPolicyPanel), KB_FIELD(shopBtn),
            KB_FIELD(lessonPanel), KB_FIELD(parkingLevelsPanel), KB_FIELD(licensePanel),
            KB_INSTANCE(instance))

namespace {

// The garage camera rig: the object two levels above the garage camera.
GameObject* cameraRig(Camera* camera) {
    GameObject* parent = camera ? camera->gameObject().parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

} // namespace

void UIManager::awake() {
    if (!instance) instance = this;
    updateEarning();
}

void UIManager::onEnable() {
    DailyRewardOn();
}

void UIManager::updateEarning() {
    if (earning) earning->text = formatDefault(prefs().getFloat(keys::TotalEarning));
}

void UIManager::DailyRewardOn() {
    const int entries = prefs().getInt(keys::UserFirstTimeEnter) + 1;
    prefs().setInt(keys::UserFirstTimeEnter, entries);
    if (entries != 3) {
        show(dailyRewardPanel, false);
        return;
    }
    show(dailyRewardPanel, true);
    prefs().setInt(keys::UserFirstTimeEnter, 0);
}

void UIManager::Cutscene() {
    if (prefs().getInt(keys::Cutscene) == 0) {
        // The introduction plays once per install. Until its cut-scene exists the garage
        // opens in its normal state and the flag stays 0, so that the introduction still
        // plays once when it arrives.
        Log::info("UIManager: no CutsceneManager in this build; the garage introduction is "
                  "skipped and the normal garage shown");
    }
    show(selectVehiclePanel, true);
    show(cameraRig(garageCam), true);
    show(garageVehicleCam, true);
    show(cutscenePanel, false);
    show(shopBtn, true);
}

} // namespace kb
