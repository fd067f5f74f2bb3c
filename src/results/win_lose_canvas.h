#pragma once
// The result screen of scene "GameOver": reads the outcome of the level just played, fixes
// its earning, shows the win or lose panel, pays the earning into TotalEarning (the only
// place a finished level turns into coins), advances the level counters and routes to the
// next level, a replay or the garage.
//
// Button wiring (result_screen_builder.cpp). Rule: every visit pays its level earning at
// most once, and a win can only be left through a press that pays it (or already paid it).
//   Win panel (victoryLosePanel, winBG shown):
//     nextButton                 -> NextBtnFun. It pays unless coinsBurstFX is active; after
//                                   its paying press the other paying buttons of the panel
//                                   turn not interactable for the 2.5 s until the next
//                                   scene loads (a second Next press leaves at once, unpaid).
//     doubleDialouge row (hidden with the dialogue once the doubled earning is paid):
//       watchAdButton            -> DoubleCashAd (hidden while no rewarded video can play)
//       Collect                  -> CollectEarning, then the same lock as Next; Next then
//                                   leaves without paying again.
//       noThanksLevelComplete    -> NoThankxComplete (pays, closes the panel, Meow).
//       shopMoreMainContinue: Shop -> the shop (not laid out while there is no shop);
//                             Restart -> victoryPanelRestart (pays, loads "Day"; laid
//                             out in lesson mode only, as "Day" is the lesson scene);
//                             Continue -> continueEarningPanel, then Meow.
//     restartMainNext (shown by Meow, after a payment that closed the panel):
//       Next -> waitForNextBTnClick (NOT NextBtnFun: the burst is not shown after
//       no-thanks, so NextBtnFun would pay a second time); MainMenu -> maninMenu (pays
//       nothing on a win); Restart -> restart (pays nothing).
//     homeNextContinueParent (shown after the doubled earning, already paid):
//       Home -> maninMenu; Next -> waitForNextBTnClick; Continue -> waitForNextBTnClick.
//       continueEarningPanel is deliberately not offered there: it would pay a third time.
//   Lose panel (loseBG shown; nextButton hidden and not interactable):
//     homeBtn -> maninMenu (pays the failure earning of 100, goes to the garage);
//     restartBtn -> restart (pays nothing: a replay forfeits the consolation);
//     no-thanks -> noThanxLosePanel, then restart (pays 100 once, then the replay, so no
//     later press can pay again); skipLevelBtn (inside skipLevelButton) -> skipLevel
//     (hidden while no rewarded video can play).
//   Any press after an exit was taken (a scene load is pending) is ignored.
//
// Calls into features not in this build are skipped with one log line while their object
// is absent: the remote-values facade (analytics logs, ad placements, ShowRewardedVideo),
// the reward dispatch object OnRewardedComplete of the test mode. The offers that need a
// rewarded video (double earning, try/buy a car, skip level) stay hidden while no rewarded
// video can play, so no reward key is left pending.
//
// The jobs behind the presses have files of their own: what is paid (result_payments.h),
// where each exit goes (result_routing.h) and which car is offered (car_offer.h).

#include "core/core.h"
#include "data/game_earning.h"

#include <string_view>
#include <vector>

namespace kb {

class RemoteValues;

class Button;
class Text;

class Win_Lose_Canvas : public Behaviour {
    KB_BEHAVIOUR(Win_Lose_Canvas)
public:
    using GameEarning = kb::GameEarning;

    static inline Handle<Win_Lose_Canvas> instance;

    bool isInTestMode = false;
    GameObject* doubleDialouge = nullptr;
    GameObject* totalEarnDialouge = nullptr;
    Text* totalEarnText = nullptr;
    GameObject* homeNextContinueParent = nullptr;
    GameObject* noThanksLevelComplete = nullptr;
    GameObject* currentLevel = nullptr; // with a Text
    GameObject* nextLevel = nullptr;    // with a Text
    GameObject* levelInfoBg = nullptr;  // first child carries the fill Image
    GameObject* winBG = nullptr;
    GameObject* loseBG = nullptr;
    GameObject* restartBtn = nullptr; // with a Button
    GameObject* homeBtn = nullptr;
    GameObject* skipLevelBtn = nullptr;
    std::vector<GameEarning> gameEarning; // indexed by level number
    int AdTimes = 0;
    int coinTickingSpeed = 0;
    Text* TotalEarningTopRightText = nullptr;
    GameObject* starsFX = nullptr;
    GameObject* coinsBurstFX = nullptr;
    Text* missionEarningText = nullptr;
    GameObject* victoryLosePanel = nullptr;
    GameObject* shopMoreMainContinue = nullptr; // children each carry a Button
    Text* doubleRewardText = nullptr;
    Button* watchAdButton = nullptr;
    GameObject* restartMainNext = nullptr; // first child is the next button
    GameObject* carTryPanel = nullptr;     // with a Button; child layout in setValues
    Text* watchAdForCarTxt = nullptr;
    Text* watchVideo_X_TimesToBuyThisCar = nullptr;
    GameObject* car = nullptr; // set at run time
    GameObject* nextButton = nullptr;
    GameObject* skipLevelButton = nullptr;
    int randomCarNumber = 0;
    int lockedCars = 0;
    int selectedCarNo = 0;
    int AdCounter = 0;
    std::vector<GameObject*> tryCars; // one per garage car, all under the showroom
    GameObject* loadingPanel = nullptr;
    Text* shopEarning = nullptr;
    float TotalEarningInLevel = 0;
    int totalRules = 0;

    // Time scale 1, registers instance, isFromGarage = 0.
    void awake() override;
    // Shows the car just driven, then setValues.
    void start() override;

    void setValues();
    void CheckUnlockedCar();
    void LoadCarToShow();

    void CollectEarning();
    void NoThankxComplete();
    void Meow();
    void DoubleCashAd();
    void afterDoubleCashVideoCompleted();
    void GetCarAd();
    void CallToGetCar();
    void LetsDrive();
    void CounterCar();
    void NextBtnFun();
    void waitForNextBTnClick();
    void continueEarningPanel();
    void noThanxLosePanel();
    void burstCounter();
    void waitCoinBurst();
    void restart();
    void victoryPanelRestart();
    void maninMenu();
    void skipLevel();
    void skipAfterSuccessful();

    // The balance display counting up to TotalEarning, 3750 coins a second.
    Routine startBurstCounter();
    // The same at coinTickingSpeed x 0.75 a second; hides the burst and the panel at the end.
    Routine startCounterAfterContinueClicked();

    // Whether a rewarded video can be shown in this build (the remote-values facade that
    // requests them is not part of it yet).
    static bool rewardedVideoAvailable();
    // The scene a Next press loads for mode and the new level number (by the level
    // catalogue of the data directory in use).
    static std::string_view nextLevelScene(int mode, int level);
    // The scene a restart loads for mode and the unchanged level number (likewise).
    static std::string_view restartScene(int mode, int level);
    // True once an exit asked for a scene load during this visit.
    bool leaving() const { return leaving_; }

private:
    void setLevelLabels();
    void advanceLevel(); // Next and a skip move the selected level on
    void resetVolumeAndTime();
    void hideShowroom();
    void load(std::string_view scene);
    void click();
    GameObject* tryCar(int index, std::string_view what) const;
    // The advertising set-up's facade; null, with one line naming `call`, without one.
    static RemoteValues* remote(std::string_view call);

    bool leaving_ = false;
};

} // namespace kb
