#pragma once
// The manager of a gameplay scene: turns the play parameters the menus left in the
// preference store into a running level (mission, player car, mode-dependent display)
// and owns the level's end (complete, fail, pause, resume, restart, back to the garage).

#include "core/core.h"

#include <string>
#include <vector>

namespace kb {

class CamLerp;
class Image;

class GamePlayManager : public Behaviour {
    KB_BEHAVIOUR(GamePlayManager)
public:
    Image* blackScreen = nullptr; // full-screen black, faded by the self-creative mode
    bool isTesting = false;       // testing switch: writes testingLevel for the next load
    int testingLevel = 0;
    GameObject* rotatingCam = nullptr;          // preview camera behind the press-to-continue panel
    GameObject* pressToContinuePanel = nullptr; // parking and licence mode
    ObjectTemplate genericTraffic;              // traffic set-up a level may ask for
    GameObject* trafficSpawner = nullptr;       // AI traffic, lesson mode only; may be unassigned
    CamLerp* camLerp = nullptr;                 // parked-cutscene camera
    Image* parkingBar = nullptr;                // its first child's fill is the parking progress
    GameObject* parkingCount = nullptr;         // parking-spot counter (animator + text child)
    GameObject* carHealthUi = nullptr;          // its first child carries the health text
    std::vector<ObjectTemplate> cars;           // by SelectedVehicleIndex
    std::vector<Transform*> spawnPos;           // start point by level number
    std::vector<GameObject*> missions;          // mission object by level number
    GameObject* parkedCutsceneUi = nullptr;
    GameObject* loadingPanel = nullptr; // shown while the next scene loads
    GameObject* shopPanel = nullptr;
    GameObject* loadingPlusDescription = nullptr; // lesson-mode level description
    GameObject* playerCar = nullptr;              // set by spawnPlayerCar
    GameObject* currentMission = nullptr;         // missions[currentMissionID], set at scene start
    int currentMissionID = 0;                     // level number being played

    // Pages opened outside the game: the privacy policy, and the store's details page,
    // which is this address followed by the application identifier.
    std::string privacyPolicyUrl = "https://kerbside.example/privacy-policy";
    std::string storeDetailsUrl = "https://store.kerbside.example/apps/details?id=";

    static inline Handle<GamePlayManager> instance;

    // Registers the shared instance; mode-dependent display set-up (press-to-continue in
    // parking and licence mode); the self-creative mission choice in mode 2.
    void awake() override;
    // Picks the mission of `selectedLevel`, spawns the car (not in mode 2), logs the start.
    void start() override;

    // Creates the car of `SelectedVehicleIndex` at the level's start point, activates the
    // mission, the traffic (lesson mode only) and the parking counter (modes 1 and 3).
    void spawnPlayerCar();
    // Leaves the press-to-continue panel for the driving view.
    void pressContinue();
    // Both write GameStatus (0 / 1), RulesFollowed, RulesNotFollowed and CarHit and load
    // "GameOver" 0.05 s of game time later. NOT guarded: a second call writes and schedules
    // again. Only levelComplete releases the driving controls and hides the display.
    void levelComplete();
    void levelFail();
    void loadGameOverScene();
    // Time scale 0 and the pause panel.
    void levelPause();
    void resume();
    // Both revert a lent car that was not won (VehicleToBuy / 3TimeAdBuy) before leaving.
    void restart();
    // To the garage; leaves the time scale as it is (the garage resets it).
    void mainMenu();
    // Health text: damage TAKEN (4 - carHealth) followed by "/ 4".
    void carHit();
    void openShopPanel();
    void closeShopPanel();
    // Refreshes the pause menu's coin text.
    void updateEarning();
    void applyPrivacyPolicy();
    void rateUsYes();

private:
    void writeOutcome(int gameStatus);
    void revertTrialCar();
    void refreshEarning();
};

} // namespace kb
