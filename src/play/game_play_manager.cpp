#include "play/game_play_manager.h"

#include "ads/remote_values.h"
#include "device/device.h"
#include "menus/audio_manager.h"
#include "menus/setting_manager.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "rules/customize_level.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "text/number_format.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/dashboard.h"
#include "vehicle/mobile_controls.h"

#include <string>

namespace kb {

KB_REGISTER(GamePlayManager, KB_OP(spawnPlayerCar), KB_OP(pressContinue), KB_OP(levelComplete),
            KB_OP(levelFail), KB_OP(loadGameOverScene), KB_OP(levelPause), KB_OP(resume),
            KB_OP(restart), KB_OP(mainMenu), KB_OP(carHit), KB_OP(openShopPanel),
            KB_OP(closeShopPanel), KB_OP(updateEarning), KB_OP(applyPrivacyPolicy),
            KB_OP(rateUsYes), KB_FIELD(blackScreen), KB_FIELD(isTesting), KB_FIELD(testingLevel),
            KB_FIELD(rotatingCam), KB_FIELD(pressToContinuePanel), KB_FIELD(trafficSpawner),
            KB_FIELD(camLerp), KB_FIELD(parkingBar), KB_FIELD(parkingCount), KB_FIELD(carHealthUi),
            KB_FIELD(parkedCutsceneUi), KB_FIELD(loadingPanel), KB_FIELD(shopPanel),
            KB_FIELD(loadingPlusDescription), KB_FIELD(playerCar), KB_FIELD(currentMission),
            KB_FIELD(currentMissionID), KB_INSTANCE(instance))

namespace {

constexpr float kGameOverDelaySeconds = 0.05f;
constexpr float kFullCarHealth = 4;

float currentMode() {
    return prefs().getFloat(keys::Mode);
}

// A stored level number as an index, truncated toward zero. A value no int holds (a
// damaged store) is reported and reads as -1, which no table has.
int storedIndex(std::string_view key) {
    const float v = prefs().getFloat(key);
    if (!(v > -2147483648.0f && v < 2147483648.0f)) {
        Log::error("GamePlayManager: '" + std::string(key) + "' holds no level number");
        return -1;
    }
    return int(v);
}

// The remote-values facade (ads, banners, analytics) of the advertising set-up; a run
// without one (a --scene run) skips the call with one line naming it.
RemoteValues* remoteValues(std::string_view call) {
    if (RemoteValues* r = RemoteValues::Instance.get()) return r;
    Log::info("GamePlayManager: no RemoteValues in this scene; " + std::string(call) + " skipped");
    return nullptr;
}

// Scene references are set by the scene builder; a missing one is reported, not followed.
void setShown(GameObject* object, bool shown, std::string_view field) {
    if (!object) {
        Log::warning("GamePlayManager: " + std::string(field) + " is not assigned");
        return;
    }
    object->setActive(shown);
}

void clickSound() {
    if (AudioManager::instance) {
        AudioManager::instance->BtnClickSound();
        return;
    }
    Log::info("GamePlayManager: no AudioManager in this scene; BtnClickSound skipped");
}

void showDashboard(bool shown) {
    if (Dashboard::instance) {
        setShown(Dashboard::instance->gauges, shown, "Dashboard.gauges");
        setShown(Dashboard::instance->controllerButtons, shown, "Dashboard.controllerButtons");
        return;
    }
    Log::info("GamePlayManager: no Dashboard in this scene; gauges and controller buttons "
              "left as they are");
}

// Hides the pause panel and stores the settings changed while paused. The pause exits
// need the settings manager; without one they go on without this step.
void closePausePanel(std::string_view caller) {
    if (SettingManager::instance) {
        setShown(SettingManager::instance->setting_PausePanel, false,
                 "SettingManager.setting_PausePanel");
        SettingManager::instance->saveSettings();
        return;
    }
    Log::warning("GamePlayManager: no SettingManager in this scene; " + std::string(caller) +
                 " leaves the pause panel and saveSettings out");
}

} // namespace

void GamePlayManager::awake() {
    if (!instance) instance = this;

    const float mode = currentMode();
    if (mode == 1 || mode == 3) {
        // The player sees the preview camera and the panel until pressContinue.
        setShown(pressToContinuePanel, true, "pressToContinuePanel");
        showDashboard(false);
    }
    if (mode == 2) {
        const int id = storedIndex(keys::SelfCreativeMission);
        // SelfCreativeMode will take the mission here: its currentCreativeMissionID = id
        // and currentCreativeMission = selfCreativeMissions[id], then selectStartingPoint().
        Log::info("GamePlayManager: no SelfCreativeMode in this scene; mission " +
                  std::to_string(id) + " choice and selectStartingPoint skipped");
        prefs().setFloat(keys::SelectedLevel, float(id));
        if (auto* r = remoteValues("LogModeNSelectedLevel"))
            r->LogModeNSelectedLevel(int(mode) + 1, id + 1);
    }
}

void GamePlayManager::start() {
    currentMissionID = storedIndex(keys::SelectedLevel);
    if (currentMissionID >= 0 && currentMissionID < int(missions.size())) {
        currentMission = missions[std::size_t(currentMissionID)];
    } else {
        currentMission = nullptr;
        Log::error("GamePlayManager: no mission for level " + std::to_string(currentMissionID) +
                   " (" + std::to_string(missions.size()) + " missions)");
    }

    if (auto* r = remoteValues("ShowBannerTopLeft")) r->ShowBannerTopLeft();

    if (isTesting) {
        // Affects the next load only: this level was read above.
        prefs().setFloat(keys::SelectedLevel, float(testingLevel));
        prefs().setInt(keys::IsFromGarage, 1);
    }

    // In mode 2 the self-creative mode spawns the car once a start point was chosen.
    if (currentMode() != 2) spawnPlayerCar();

    if (auto* r = remoteValues("LogLevelStart"))
        r->LogLevelStart(int(currentMode() + 1), currentMissionID + 1);
}

void GamePlayManager::spawnPlayerCar() {
    const float mode = currentMode();
    const int carIndex = prefs().getInt(keys::SelectedVehicleIndex);
    if (carIndex < 0 || carIndex >= int(cars.size()) || !cars[std::size_t(carIndex)]) {
        Log::error("GamePlayManager: no car template for car index " + std::to_string(carIndex) +
                   " (" + std::to_string(cars.size()) + " cars); no player car spawned");
    } else {
        GameObject& car = engine().instantiate(cars[std::size_t(carIndex)]);
        playerCar = &car;
        if (currentMissionID >= 0 && currentMissionID < int(spawnPos.size()) &&
            spawnPos[std::size_t(currentMissionID)]) {
            const Transform& at = *spawnPos[std::size_t(currentMissionID)];
            car.transform.setPosition(at.position());
            car.transform.setRotation(at.rotation());
        } else {
            Log::error("GamePlayManager: no start point for level " +
                       std::to_string(currentMissionID) + "; the car stays where it was built");
        }
        // Starts the car's behaviours; TriggeringManager resets the health to 4.
        car.setActive(true);
    }

    if (currentMission && !currentMission->activeSelf()) currentMission->setActive(true);
    // AI traffic runs in lesson mode only.
    if (mode == 0 && trafficSpawner) trafficSpawner->setActive(true);
    setShown(parkingCount, mode == 1 || mode == 3, "parkingCount");
}

void GamePlayManager::pressContinue() {
    if (CustomizeLevel* options = CustomizeLevel::instance.get())
        options->Continue(); // the level's start prompts
    else
        Log::info("GamePlayManager: no CustomizeLevel in this scene; Continue skipped");
    setShown(pressToContinuePanel, false, "pressToContinuePanel");
    setShown(rotatingCam, false, "rotatingCam");
    if (CamAnimationClassicParking::instance) {
        CamAnimationClassicParking& anim = *CamAnimationClassicParking::instance;
        if (anim.cam)
            anim.cam->setEnabled(true);
        else
            Log::warning("GamePlayManager: CamAnimationClassicParking.cam is not assigned");
        anim.StartCamAnim();
    } else {
        Log::info("GamePlayManager: no CamAnimationClassicParking in this scene; camera "
                  "animation skipped");
    }
    showDashboard(true);
    if (rotatingCam) {
        engine().destroy(*rotatingCam);
        rotatingCam = nullptr; // gone at the end of the frame; nothing may reach it after
    }
}

void GamePlayManager::writeOutcome(int gameStatus) {
    int followed = 0;
    int broken = 0;
    if (PelmoraNotification::instance) {
        followed = PelmoraNotification::instance->noOfRulesFollowed;
        broken = PelmoraNotification::instance->noOfRulesUnFollowed;
    } else {
        Log::warning("GamePlayManager: no PelmoraNotification in this scene; rules written as 0");
    }
    float health = kFullCarHealth;
    if (TriggeringManager::instance) {
        health = TriggeringManager::instance->carHealth;
    } else {
        Log::warning("GamePlayManager: no player car (TriggeringManager); CarHit written as 4");
    }
    PrefStore& store = prefs();
    store.setInt(keys::GameStatus, gameStatus);
    store.setInt(keys::RulesFollowed, followed);
    store.setInt(keys::RulesNotFollowed, broken);
    store.setFloat(keys::CarHit, health);
}

void GamePlayManager::levelComplete() {
    if (auto* r = remoteValues("HideBanner")) r->HideBanner();
    setShown(loadingPanel, true, "loadingPanel");
    // So that the car does not keep driving on a held button.
    if (MobileControls::instance)
        MobileControls::instance->releaseAll();
    else
        Log::info("GamePlayManager: no MobileControls in this scene; nothing to release");
    if (auto* canvas = gameObject().getComponent<Canvas>())
        canvas->setEnabled(false);
    else
        Log::warning("GamePlayManager: no Canvas on '" + gameObject().name + "' to hide");
    writeOutcome(0);
    setShown(loadingPanel, true, "loadingPanel");
    invoke("loadGameOverScene", kGameOverDelaySeconds);
}

void GamePlayManager::levelFail() {
    if (auto* r = remoteValues("HideBanner")) r->HideBanner();
    writeOutcome(1);
    GamePlayManager& shared = instance ? *instance : *this;
    setShown(shared.loadingPanel, true, "loadingPanel");
    // The failing collision already slowed the clock to 0.2: 0.25 s of real time.
    invoke("loadGameOverScene", kGameOverDelaySeconds);
}

void GamePlayManager::loadGameOverScene() {
    engine().loadScene("GameOver");
}

void GamePlayManager::refreshEarning() {
    if (SettingManager::instance) {
        GameObject* label = SettingManager::instance->gamePlayPauseEarning;
        if (Text* coins = label ? label->getComponent<Text>() : nullptr)
            coins->text = formatDefault(prefs().getFloat(keys::TotalEarning));
        else
            Log::warning("GamePlayManager: SettingManager.gamePlayPauseEarning has no text");
        return;
    }
    Log::info("GamePlayManager: no SettingManager in this scene; coin text not refreshed");
}

void GamePlayManager::levelPause() {
    if (auto* r = remoteValues("HideBanner and pauseMenuAds")) {
        r->HideBanner();
        r->pauseMenuAds();
    }
    Time::setTimeScale(0);
    clickSound();
    if (SettingManager::instance)
        setShown(SettingManager::instance->setting_PausePanel, true,
                 "SettingManager.setting_PausePanel");
    refreshEarning();
}

void GamePlayManager::resume() {
    if (auto* r = remoteValues("ShowBannerTopLeft")) r->ShowBannerTopLeft();
    Time::setTimeScale(1);
    clickSound();
    closePausePanel("resume");
}

void GamePlayManager::revertTrialCar() {
    PrefStore& store = prefs();
    // A car lent for a try and not won by the videos goes back to the player's own car.
    if (store.getInt(keys::VehicleToBuy) == 1 && store.getInt(keys::ThreeTimeAdBuy) != 1) {
        store.setInt(keys::VehicleToBuy, 0);
        store.setInt(keys::SelectedVehicleIndex, store.getInt(keys::LastStoredVehicle));
    }
    if (store.getInt(keys::ThreeTimeAdBuy) == 1) store.setInt(keys::ThreeTimeAdBuy, 0);
}

void GamePlayManager::restart() {
    Time::setTimeScale(1);
    if (auto* r = remoteValues("pauseRestartAds")) r->pauseRestartAds();
    clickSound();
    closePausePanel("restart");
    setShown(loadingPanel, true, "loadingPanel");
    revertTrialCar();
    if (auto* r = remoteValues("LogGamePauseRestart")) r->LogGamePauseRestart();
    if (Scene* scene = engine().activeScene()) engine().loadScene(scene->name());
}

void GamePlayManager::mainMenu() {
    PrefStore& store = prefs();
    // Going home early counts as the one-time garage detour of the result screen.
    if (store.getInt(keys::NormalVisit) == 0 && store.getInt(keys::NormalVisitCounter) <= 1) {
        store.setInt(keys::NormalVisitCounter, 2);
        store.setInt(keys::NormalVisit, 1);
    }
    if (auto* r = remoteValues("mainMenuAds")) r->mainMenuAds();
    clickSound();
    closePausePanel("mainMenu");
    setShown(loadingPanel, true, "loadingPanel");
    revertTrialCar();
    if (auto* r = remoteValues("LogGamePauseHome")) r->LogGamePauseHome();
    // The time scale stays as it is: the garage sets it back to 1 when it starts.
    engine().loadScene("Garage_Baked");
}

void GamePlayManager::carHit() {
    if (!TriggeringManager::instance) {
        Log::warning("GamePlayManager: no player car (TriggeringManager); health text unchanged");
        return;
    }
    Text* label = nullptr;
    if (carHealthUi && carHealthUi->childCount() > 0)
        label = carHealthUi->child(0)->getComponent<Text>();
    if (!label) {
        Log::warning("GamePlayManager: carHealthUi has no text on its first child");
        return;
    }
    // Damage taken, not health left.
    label->text = formatDefault(kFullCarHealth - TriggeringManager::instance->carHealth) + "/ 4";
}

void GamePlayManager::openShopPanel() {
    clickSound();
    setShown(shopPanel, true, "shopPanel");
    refreshEarning();
}

void GamePlayManager::closeShopPanel() {
    clickSound();
    setShown(shopPanel, false, "shopPanel");
    refreshEarning();
}

void GamePlayManager::updateEarning() {
    refreshEarning();
}

void GamePlayManager::applyPrivacyPolicy() {
    clickSound();
    device().openUrl(privacyPolicyUrl);
}

void GamePlayManager::rateUsYes() {
    clickSound();
    device().openUrl(storeDetailsUrl + device().applicationId());
}

} // namespace kb
