#pragma once
// The car browser of the garage's select-vehicle panel: the arrows step through the car
// models (one shown at a time), a car not owned shows its lock, price and buy button, a
// purchase takes its price from TotalEarning and plays the buy cut-scene, and Play stores
// the shown car in SelectedVehicleIndex and opens the mode selection. The same panel carries
// the exit dialogue, the privacy consent and the links to the privacy-policy page, the
// developer's store page and the game's own store page.
//
// The car index is the position of a model in vehicleList; car 0 is always owned (its key
// is written each time the panel opens).

#include "core/core.h"

#include <functional>
#include <string>
#include <vector>

namespace kb {

class Text;

class VehicleSelection : public Behaviour {
    KB_BEHAVIOUR(VehicleSelection)
public:
    // Seconds after the panel opens before the orbit camera and the customise and upgrade
    // buttons come alive.
    static constexpr float kStartRotateDelay = 1.2f;
    // When the second half of the buy cut-scene starts, after the fade to black began.
    static constexpr float kHideCutsceneDelay = 0.48f;
    // When the buy cut-scene's fade reveals the garage again: the fade's closing step,
    // 0.5 + 0.75 + 5 + 1.7 s after it started.
    static constexpr float kCutsceneEndDelay = 7.95f;

    static inline Handle<VehicleSelection> instance;

    GameObject* surroundingCars = nullptr; // decoration cars, shown when the panel opens
    std::vector<GameObject*> vehicleList;  // one model per car index, each with a CarID
    std::vector<std::string> vehiclesName; // per car index
    Text* vehiclesNameText = nullptr;      // the current car's name in upper case
    GameObject* customizeButton = nullptr; // owned cars only
    GameObject* upgradeButton = nullptr;   // owned cars only
    std::vector<int> prices;               // coins per car index
    GameObject* leftArrow = nullptr;       // browse buttons
    GameObject* rightArrow = nullptr;
    GameObject* lockImage = nullptr;  // lock badge of a car not owned
    Text* carPrice = nullptr;         // price of the current locked car
    GameObject* buyButton = nullptr;  // cars not owned only
    GameObject* playButton = nullptr; // owned cars only
    int activeObjectIdx = 0;          // the car shown: the current garage car

    // The pages the link buttons open (settings of the build).
    std::string privacyPolicyUrl;
    std::string moreAppsUrl;
    std::string storeDetailsUrl; // the game's application id is appended
    // The consent tick that checkPrivacyPolicy() toggles.
    GameObject* privacyTick = nullptr;

    // Closes the application; the app sets it. Unset, YES logs and the garage stays.
    static inline std::function<void()> quitApplication;

    void awake() override;
    // Time scale 1; the screen never dims or sleeps while the game runs.
    void start() override;
    // The panel opens: coin display, owned car 0, controls of the current car, and the
    // orbit camera after kStartRotateDelay.
    void onEnable() override;

    // Shows the controls that fit the current car (owned or not, first or last).
    void UpdateLeftRight();
    void leftClick();
    void rightClick();
    // Buys the current car when TotalEarning is at least its price (equal is enough);
    // otherwise opens the not-enough-coins dialogue and changes nothing.
    void Buy();
    void buyCutscene();
    void hideCutsceneThings();
    // The garage after the buy cut-scene: garage camera on, cut-scene set hidden, shop
    // button and car panel shown. The same as the fade's closing step, at the same moment,
    // so that the garage also comes back where the fade does not restore it.
    void restoreAfterCutscene();
    void startRotate();
    // Customise: the camera to the customisation station and the customise panel.
    void Select();
    void play();
    void updateEarning();
    void Back();
    void exitBack();
    void YES();
    void exitYes();
    void NO();
    void exitNo();
    void notEnoughOkButton();
    void openShopPanel();
    // Shows the privacy-policy panel until the policy was accepted.
    void privacyPolicy();
    void checkPrivacyPolicy(GameObject* tick);
    void checkPrivacyPolicy(); // toggles privacyTick
    void acceptPrivacyPolicy();
    void applyPrivacyPolicy();
    void gotoLink();
    void moreApps();
    void rateUsYes();

private:
    bool owned(int car) const;
    void browseTo(int car);
    void setOrbitCamera(bool enabled);
    void setButtonsInteractable(bool interactable);
    void quit();
};

} // namespace kb
