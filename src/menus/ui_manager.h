#pragma once
// The hub of the garage scene: every garage panel and button, so that the garage screens
// (car selection, upgrades, cosmetics, mode selection, level maps, settings, profile, shop,
// loading) can show and hide each other through its shared instance. Its own work is small:
// the coin display, the daily-reward panel on every third garage entry, and the switch
// between the garage's introduction and its normal state.

#include "core/core.h"

namespace kb {

class Camera;
class CanvasGroup;
class Text;

class UIManager : public Behaviour {
    KB_BEHAVIOUR(UIManager)
public:
    static inline Handle<UIManager> instance;

    GameObject* upgradePlusCustomizationPanel = nullptr;
    GameObject* customizePanel = nullptr;
    GameObject* upgradPanel = nullptr; // the given name, spelling kept
    GameObject* playerStatsPanel = nullptr;
    GameObject* spoilerPanel = nullptr;
    GameObject* wheelPanel = nullptr;
    GameObject* screenColorPanel = nullptr;
    GameObject* frontBumperPanel = nullptr;
    GameObject* rearBumperPanel = nullptr;
    CanvasGroup* uiCanvasGroup = nullptr;
    GameObject* dailyRewardPanel = nullptr;
    GameObject* cutscenePanel = nullptr;
    GameObject* garageVehicleCam = nullptr;
    Camera* garageCam = nullptr;
    GameObject* playButton = nullptr;
    GameObject* lessonPanel = nullptr;
    GameObject* parkingLevelsPanel = nullptr;
    GameObject* licensePanel = nullptr;
    Text* earning = nullptr; // its parent is the coin display
    GameObject* settingButton = nullptr;
    GameObject* selectVehiclePanel = nullptr;
    GameObject* modeSelectionPanel = nullptr;
    GameObject* notEnoughPanel = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* exitPanel = nullptr;
    GameObject* shopPanel = nullptr;
    GameObject* settingPanel = nullptr;
    GameObject* privacyPolicyPanel = nullptr;
    GameObject* playerProfilePanel = nullptr;
    GameObject* watchVideoUnlockLevelPanel = nullptr;
    GameObject* shopBtn = nullptr;

    void awake() override;
    void onEnable() override; // DailyRewardOn

    // The coin text shows TotalEarning as a float in default text form.
    void updateEarning();
    // Introduction on the first call of an install, the normal garage state afterwards.
    void Cutscene();
    // Counts garage entries; shows the daily-reward panel on every third.
    void DailyRewardOn();
};

} // namespace kb
