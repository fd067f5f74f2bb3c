// The result screen's behaviour: shows the outcome of the level just played and turns the
// panel's presses into the payments, routes and car offer of their own files.
//
// [SECTION] Visit: opening the screen, the panel for the outcome, the car shown
// [SECTION] Car offer: the try and buy panels
// [SECTION] Win panel: the paying presses and the doubled earning
// [SECTION] Coin counters
// [SECTION] Exits: Next, restart, home and skip

#include "results/win_lose_canvas.h"

#include "ads/remote_values.h"
#include "results/car_offer.h"
#include "results/result_payments.h"
#include "results/result_routing.h"

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "data/level_catalogue.h"
#include "device/device.h"
#include "menus/audio_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "state/scene_names.h"
#include "text/number_format.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/ui_tweens.h"

#include <algorithm>
#include <string>

namespace kb {

// invoke and cancelInvoke name waitCoinBurst and waitForNextBTnClick by string, so a rename has to
// change the method, this list and those strings together.
KB_REGISTER(Win_Lose_Canvas, KB_OP(setValues), KB_OP(CheckUnlockedCar), KB_OP(LoadCarToShow),
            KB_OP(CollectEarning), KB_OP(NoThankxComplete), KB_OP(Meow), KB_OP(DoubleCashAd),
            KB_OP(afterDoubleCashVideoCompleted), KB_OP(GetCarAd), KB_OP(CallToGetCar),
            KB_OP(LetsDrive), KB_OP(CounterCar), KB_OP(NextBtnFun), KB_OP(waitForNextBTnClick),
            KB_OP(continueEarningPanel), KB_OP(noThanxLosePanel), KB_OP(burstCounter),
            KB_OP(waitCoinBurst), KB_OP(restart), KB_OP(victoryPanelRestart), KB_OP(maninMenu),
            KB_OP(skipLevel), KB_OP(skipAfterSuccessful), KB_FIELD(isInTestMode), KB_FIELD(AdTimes),
            KB_FIELD(coinTickingSpeed), KB_FIELD(randomCarNumber), KB_FIELD(lockedCars),
            KB_FIELD(selectedCarNo), KB_FIELD(AdCounter), KB_FIELD(TotalEarningInLevel),
            KB_FIELD(totalRules), KB_FIELD(coinsBurstFX), KB_FIELD(victoryLosePanel),
            KB_FIELD(restartMainNext), KB_FIELD(loadingPanel), KB_FIELD(homeNextContinueParent),
            KB_FIELD(car), KB_FIELD(winBG), KB_FIELD(loseBG), KB_FIELD(currentLevel),
            KB_FIELD(nextLevel), KB_FIELD(missionEarningText), KB_FIELD(skipLevelButton),
            KB_FIELD(TotalEarningTopRightText), KB_FIELD(shopEarning), KB_FIELD(nextButton),
            KB_INSTANCE(instance))

namespace {

constexpr float kBurstCoinsPerSecond = 3750;
constexpr float kContinueRateFactor = 0.75f;
// With the burst delay of 0.5 seconds, this leaves 2 seconds of counting before Next leaves,
// enough for 7500 coins at 3750 a second. A larger balance is still counting when the scene
// changes.
constexpr float kNextDelaySeconds = 2.5f;
constexpr float kBurstDelaySeconds = 0.5f;
constexpr float kFillSeconds = 0.75f;
constexpr int kLastLabelledLevel = 29;

// Both setters accept null, so a screen built without some of its pieces still runs.
void setText(Text* t, std::string value) {
    if (t) t->text = std::move(value);
}

void setInteractable(GameObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->getComponent<Button>()) b->interactable = on;
}

Text* textOf(GameObject* o) {
    return o ? o->getComponent<Text>() : nullptr;
}

bool isMobile() {
    return device().isPhonePlatform();
}

// The level is stored as a float and counts from 0, which is why the log calls pass L + 1.
int level() {
    return int(prefs().getFloat(keys::SelectedLevel));
}
int mode() {
    return int(prefs().getFloat(keys::Mode));
}
// setValues treats 0 as a win and 1 as a loss. The exits that log or pay by outcome must read it
// before they write 0 back.
int gameStatus() {
    return prefs().getInt(keys::GameStatus);
}

} // namespace

// Ads and logging are optional on this screen: without a RemoteValues the call is logged as
// skipped and null comes back, so each caller tests the result before using it.
RemoteValues* Win_Lose_Canvas::remote(std::string_view call) {
    if (RemoteValues* r = RemoteValues::Instance.get()) return r;
    Log::info("Win_Lose_Canvas: no RemoteValues in this scene; " + std::string(call) + " skipped");
    return nullptr;
}

// While this returns false, setValues finishes by hiding the double, car and skip offers.
bool Win_Lose_Canvas::rewardedVideoAvailable() {
    return false;
}

std::string_view Win_Lose_Canvas::nextLevelScene(int mode, int level) {
    return resultRouting::nextLevelScene(levelCatalogue(), mode, level);
}

std::string_view Win_Lose_Canvas::restartScene(int mode, int level) {
    return resultRouting::restartScene(levelCatalogue(), mode, level);
}

// [SECTION] Visit: opening the screen, the panel for the outcome, the car shown

void Win_Lose_Canvas::awake() {
    Time::setTimeScale(1);
    // The first component to wake keeps the instance; a later one does not replace it.
    if (!instance) instance = this;
    prefs().setInt(keys::IsFromGarage, 0);
}

void Win_Lose_Canvas::start() {
    // The index is read before setValues runs, because setValues calls carOffer::returnOwnCar, and
    // the model shown should be the car selected when the screen opened.
    if (GameObject* driven = tryCar(prefs().getInt(keys::SelectedVehicleIndex), "driven car"))
        driven->setActive(true);
    setValues();
}

// Indices come from stored preferences and may not match the car list. With 5 models, 0 to 4 are
// accepted; anything else, or an empty slot, is logged and gives null. The negative test comes
// first, so the cast to size_t is never made on a negative index.
GameObject* Win_Lose_Canvas::tryCar(int index, std::string_view what) const {
    if (index < 0 || index >= int(tryCars.size()) || !tryCars[std::size_t(index)]) {
        Log::warning("Win_Lose_Canvas: no car model " + std::to_string(index) + " for the " +
                     std::string(what) + " (" + std::to_string(tryCars.size()) + " models)");
        return nullptr;
    }
    return tryCars[std::size_t(index)];
}

// Level 5 shows "Lvl 5" and "Lvl 6", and 28 shows "Lvl 28" and "Lvl 29". Level 29 has no next
// label, and level 0 shows only "Lvl 1" as the next one. Any other value leaves both labels as
// they were.
void Win_Lose_Canvas::setLevelLabels() {
    const int n = level();
    if (n >= 1 && n <= kLastLabelledLevel - 1) {
        show(currentLevel, true);
        show(nextLevel, true);
        setText(textOf(currentLevel), "Lvl " + std::to_string(n));
        setText(textOf(nextLevel), "Lvl " + std::to_string(n + 1));
    } else if (n == kLastLabelledLevel) {
        show(currentLevel, true);
        setText(textOf(currentLevel), "Lvl " + std::to_string(n));
        show(nextLevel, false);
    } else if (n == 0) {
        show(currentLevel, false);
        show(nextLevel, true);
        setText(textOf(nextLevel), "Lvl 1");
    }
}

// Runs once from start. It fixes the earning in the preferences first, then fills the texts from
// it, then sets up the car offer, and hides the video offers last.
void Win_Lose_Canvas::setValues() {
    PrefStore& p = prefs();
    if (AudioManager* audio = AudioManager::instance.get()) {
        if (audio->musicAudioSource)
            audio->musicAudioSource->volume = p.getFloat(keys::MusicVolume);
        if (audio->soundAudioSource)
            audio->soundAudioSource->volume = p.getFloat(keys::SoundVolume);
    } else {
        Log::info("Win_Lose_Canvas: no AudioManager in this scene; volumes not set");
    }

    // The bar always fills completely, in 0.75 seconds; it does not measure progress. A missing
    // bar or a fill without an Image is skipped.
    auto startFill = [&] {
        GameObject* fill = levelInfoBg ? levelInfoBg->child(0) : nullptr;
        if (Image* image = fill ? fill->getComponent<Image>() : nullptr)
            Tween::fill(*image, 1, kFillSeconds);
    };

    const int L = level();
    // Test mode shows the win panel whatever the stored outcome, and it writes real preferences:
    // the earning, ownership of car 0 and a won status.
    if (isInTestMode) {
        show(loseBG, false);
        show(winBG, true);
        setLevelLabels();
        startFill();
        TotalEarningInLevel = resultPayments::fixTestModeEarning(p);
        p.setInt(keys::ownership(0), 1);
        p.setInt(keys::GameStatus, 0);
        setText(missionEarningText, formatDefault(TotalEarningInLevel));
        setText(doubleRewardText, formatNumber(TotalEarningInLevel * 2, "F0"));
        // Becomes: add OnRewardedComplete to this object once the reward dispatch exists.
        Log::info("Win_Lose_Canvas: no OnRewardedComplete in this build; test-mode dispatch "
                  "skipped");
    } else {
        const int status = gameStatus();
        // A status other than 0 or 1 opens neither the win nor the lose background, yet the
        // earning texts below are still filled.
        if (status == 0) {
            setLevelLabels();
            startFill();
            show(nextButton, true);
            show(loseBG, false);
            show(winBG, true);
            // The earning must be fixed before the texts further down, which read it back from the
            // preferences through levelEarning.
            TotalEarningInLevel = resultPayments::fixWinEarning(p, gameEarning, L);
            if (auto* r = remote("LogLevelCompleteSuccessful"))
                r->LogLevelCompleteSuccessful(mode() + 1, L + 1, 0);
            setText(doubleRewardText, formatDefault(TotalEarningInLevel * 2));
            resultRouting::recordWin(p);
        } else if (status == 1) {
            setLevelLabels();
            show(skipLevelButton, true);
            setInteractable(nextButton, false);
            show(loseBG, true);
            show(winBG, false);
            TotalEarningInLevel = resultPayments::fixLossEarning(p);
            if (auto* r = remote("LogLevelCompleteFailed"))
                r->LogLevelCompleteFailed(mode() + 1, L + 1, 0);
            setText(doubleRewardText, formatNumber(TotalEarningInLevel * 2, "F0"));
        }
        totalRules = p.getInt(keys::RulesFollowed) + p.getInt(keys::RulesNotFollowed);
        setText(missionEarningText, formatDefault(resultPayments::levelEarning(p)));
        setText(totalEarnText, formatDefault(resultPayments::levelEarning(p)));
    }

    // The car offer.
    if (carOffer::onTrial(p)) {
        if (carTryPanel) {
            show(carTryPanel->child(0), false);
            show(carTryPanel->child(1), true);
        }
        setText(watchVideo_X_TimesToBuyThisCar,
                "WATCH VIDEO " + std::to_string(AdTimes) + " TIMES TO BUY THIS CAR");
        // The trial car is still the selected one here, so this lookup has to stay ahead of
        // returnOwnCar below.
        car = tryCar(p.getInt(keys::SelectedVehicleIndex), "car on trial");
    } else {
        // The count comes first because LoadCarToShow passes lockedCars on to the choice.
        CheckUnlockedCar();
        LoadCarToShow();
    }

    carOffer::returnOwnCar(p);

    // Has to follow the outcome branches, since the loss branch shows the skip offer that is
    // hidden again here.
    if (!rewardedVideoAvailable()) {
        // An offer the player cannot take would only leave its reward key pending.
        if (watchAdButton) show(&watchAdButton->gameObject(), false);
        show(carTryPanel, false);
        show(skipLevelButton, false);
        Log::info("Win_Lose_Canvas: no rewarded video in this build; video offers hidden");
    }
}

void Win_Lose_Canvas::click() {
    AudioManager::playClick();
}

// [SECTION] Car offer: the try and buy panels

void Win_Lose_Canvas::CheckUnlockedCar() {
    // Adds to the field instead of replacing it, so it should run once per visit; a second run
    // would count the same cars again.
    lockedCars += carOffer::countLockedCars(prefs(), int(tryCars.size()));
}

// Picks the model but does not show it; Meow does that once the panel has closed. A negative
// choice means there is no car to offer.
void Win_Lose_Canvas::LoadCarToShow() {
    const carOffer::Choice c = carOffer::chooseCar(prefs(), int(tryCars.size()), lockedCars);
    if (c.car < 0) {
        car = nullptr;
        return;
    }
    randomCarNumber = c.lastDraw;
    selectedCarNo = c.car;
    // An index read from the store may be out of range, so it goes through tryCar, with fromStore
    // as the label for the warning. Otherwise the choice was made within the car count and is used
    // directly.
    car = c.fromStore ? tryCar(c.car, c.fromStore) : tryCars[std::size_t(c.car)];
}

void Win_Lose_Canvas::GetCarAd() {
    // Returns before any preference is written, so a press without a connection leaves no car
    // request pending.
    if (device().reachability() == Reachability::NotReachable) {
        Log::info("Win_Lose_Canvas: no internet connection; car video not requested");
        return;
    }
    PrefStore& p = prefs();
    if (isInTestMode) p.setInt(keys::FreeCash, 1);
    carOffer::requestCarVideo(p);
    if (isMobile()) {
        if (auto* r = remote("ShowRewardedVideo")) r->ShowRewardedVideo();
    }
}

// Swaps the watch prompt for the Let's Drive button and closes the panel's own button, so that a
// further press cannot ask for another video.
void Win_Lose_Canvas::CallToGetCar() {
    setInteractable(carTryPanel, false);
    GameObject* offer = carTryPanel ? carTryPanel->child(0) : nullptr;
    if (offer) {
        show(offer->child(0), false);
        show(offer->child(1), true);
    }
}

void Win_Lose_Canvas::LetsDrive() {
    PrefStore& p = prefs();
    // selectedCarNo was set by LoadCarToShow. The car is lent before Next, which may load the next
    // scene at once.
    carOffer::lendCar(p, selectedCarNo);
    NextBtnFun();
    // Set after Next: when Next leaves at once, its exit ends trials, and this one has
    // not started yet.
    carOffer::startTrial(p);
}

// Counts one watched video towards the purchase. With AdTimes at 3, the calls show 2, 1 and 0
// remaining, and the third raises AdCounter to 3 and buys the car. The -1 is there because the
// text is written before the counter goes up.
void Win_Lose_Canvas::CounterCar() {
    const int remaining = AdTimes - AdCounter - 1;
    setText(watchAdForCarTxt, std::to_string(remaining) + " TIME'S AD");
    ++AdCounter;
    // Testing for equality makes the purchase happen on one call only; the counter has passed
    // AdTimes on later calls.
    if (AdCounter == AdTimes) {
        setInteractable(carTryPanel, false);
        GameObject* buy = carTryPanel ? carTryPanel->child(1) : nullptr;
        if (buy) {
            show(buy->child(1), false);
            show(buy->child(2), true);
        }
        carOffer::buyCarOnTrial(prefs());
    }
}

// [SECTION] Win panel: the paying presses and the doubled earning

void Win_Lose_Canvas::CollectEarning() {
    click();
    show(coinsBurstFX, true);
    if (watchAdButton) watchAdButton->interactable = false;
    resultPayments::payLevelEarning(prefs());
}

void Win_Lose_Canvas::NoThankxComplete() {
    resultPayments::payLevelEarning(prefs());
    show(victoryLosePanel, false);
    show(starsFX, false);
    Meow();
}

// Closes the result panel and opens the row with Restart, Main Menu and Next, with the offered car
// visible behind it. After a loss Next stays hidden and disabled, so the player cannot move on to
// the next level from here.
void Win_Lose_Canvas::Meow() {
    show(restartMainNext, true);
    GameObject* next = restartMainNext ? restartMainNext->child(0) : nullptr;
    if (gameStatus() == 1)
        setInteractable(next, false);
    else
        show(next, true);
    show(victoryLosePanel, false);
    show(car, true);
}

// Pays nothing. It only records which reward is wanted and asks for the video; the money comes in
// afterDoubleCashVideoCompleted.
void Win_Lose_Canvas::DoubleCashAd() {
    click();
    PrefStore& p = prefs();
    p.setInt(keys::MissionCompletDouble, 1);
    if (watchAdButton) watchAdButton->interactable = false;
    if (isInTestMode) {
        p.setInt(keys::FreeCash, 1);
        // Becomes: add OnRewardedComplete here and call its GiveReward at once.
        Log::info("Win_Lose_Canvas: no OnRewardedComplete in this build; GiveReward skipped");
        return;
    }
    if (isMobile()) {
        if (auto* r = remote("ShowRewardedVideo")) r->ShowRewardedVideo();
    }
}

void Win_Lose_Canvas::afterDoubleCashVideoCompleted() {
    PrefStore& p = prefs();
    // One payment with a factor of 2 stands in for the normal one. The balance is read afterwards,
    // so totalEarnText changes from the level's earning to the new total.
    resultPayments::payLevelEarning(p, 2);
    show(doubleDialouge, false);
    if (watchAdButton) show(&watchAdButton->gameObject(), false);
    show(noThanksLevelComplete, false);
    show(totalEarnDialouge, true);
    setText(totalEarnText, formatDefault(resultPayments::balance(p)));
    show(coinsBurstFX, true);
    show(homeNextContinueParent, true);
    burstCounter();
}

void Win_Lose_Canvas::continueEarningPanel() {
    show(coinsBurstFX, true);
    if (watchAdButton) watchAdButton->interactable = false;
    // Paid before the coroutine starts, because the counter reads its target balance once at the
    // beginning.
    resultPayments::payLevelEarning(prefs());
    if (shopMoreMainContinue)
        for (GameObject* c : shopMoreMainContinue->children())
            setInteractable(c, false);
    startCoroutine(startCounterAfterContinueClicked());
}

// The balance is read after the payment, so the shop text already includes the loss earning.
void Win_Lose_Canvas::noThanxLosePanel() {
    PrefStore& p = prefs();
    resultPayments::payLevelEarning(p);
    setText(shopEarning, formatDefault(resultPayments::balance(p)));
    show(coinsBurstFX, true);
}

// [SECTION] Coin counters

void Win_Lose_Canvas::burstCounter() {
    invoke("waitCoinBurst", kBurstDelaySeconds);
}

void Win_Lose_Canvas::waitCoinBurst() {
    startCoroutine(startBurstCounter());
}

// Counts the corner text from 0, not from the old balance, up to a target read once at the start.
// At 60 frames a second each step is 62.5 coins, and the clamp makes the last step land exactly on
// the target. A balance of 0 or less never enters the loop and leaves the text alone.
Routine Win_Lose_Canvas::startBurstCounter() {
    const float target = resultPayments::balance(prefs());
    float v = 0;
    while (v < target) {
        v = std::clamp(v + Time::deltaTime() * kBurstCoinsPerSecond, 0.0f, target);
        setText(TotalEarningTopRightText, formatNumber(v, "F0"));
        co_await nextFrame();
    }
}

Routine Win_Lose_Canvas::startCounterAfterContinueClicked() {
    const float target = resultPayments::balance(prefs());
    // The default speed of 2000 gives 1500 coins a second, so a balance of 3000 takes 2 seconds.
    const float rate = float(coinTickingSpeed) * kContinueRateFactor;
    if (rate <= 0)
        Log::warning("Win_Lose_Canvas: coinTickingSpeed " + std::to_string(coinTickingSpeed) +
                     " does not count; the balance is shown at once");
    float v = 0;
    while (true) {
        // std::clamp needs its upper bound to be no lower than its lower one, hence the max with
        // 0. A negative balance then shows 0 and finishes on the first pass. A rate of 0 or less
        // jumps straight to the target, as it would otherwise never get there.
        v = rate > 0 ? std::clamp(v + Time::deltaTime() * rate, 0.0f, std::max(target, 0.0f))
                     : target;
        setText(TotalEarningTopRightText, formatNumber(v, "F0"));
        if (v >= target) {
            // The burst and the panel go together: with the burst gone, Next on an open panel
            // would pay the earning a second time.
            show(coinsBurstFX, false);
            show(victoryLosePanel, false);
            co_return;
        }
        co_await nextFrame();
    }
}

// [SECTION] Exits: Next, restart, home and skip

void Win_Lose_Canvas::resetVolumeAndTime() {
    AudioListener::setVolume(1);
    Time::setTimeScale(1);
}

// The models share one parent, so switching it off hides them all. With no cars there is nothing
// to hide.
void Win_Lose_Canvas::hideShowroom() {
    if (!tryCars.empty() && tryCars.front() && tryCars.front()->parent())
        tryCars.front()->parent()->setActive(false);
}

void Win_Lose_Canvas::load(std::string_view scene) {
    // Set before the load is tried and not cleared on failure; the button guard reads it through
    // leaving().
    leaving_ = true;
    if (!engine().loadScene(scene)) {
        // The screen stays, with its exits closed: they already paid and advanced, and a
        // second press must not do either again.
        Log::error("Win_Lose_Canvas: scene '" + std::string(scene) +
                   "' was refused; the result screen stays");
        show(loadingPanel, false);
    }
}

// Where the catalogue does not advance from this level, SelectedLevel stays put and the caller
// routes from the same number.
void Win_Lose_Canvas::advanceLevel() {
    PrefStore& p = prefs();
    if (resultRouting::advancesFrom(levelCatalogue(), mode(), level()))
        p.setFloat(keys::SelectedLevel, p.getFloat(keys::SelectedLevel) + 1);
}

void Win_Lose_Canvas::NextBtnFun() {
    click();
    // The burst must be tested before it is shown below. The first press pays and leaves after 2.5
    // seconds; another press during the burst leaves at once without paying.
    if (!resultPayments::nextPays(coinsBurstFX && coinsBurstFX->activeSelf())) {
        waitForNextBTnClick();
        return;
    }
    show(coinsBurstFX, true);
    resultPayments::payLevelEarning(prefs());
    burstCounter();
    invoke("waitForNextBTnClick", kNextDelaySeconds);
}

void Win_Lose_Canvas::waitForNextBTnClick() {
    // A press can run this before its scheduled run; one run per visit.
    cancelInvoke("waitForNextBTnClick");
    PrefStore& p = prefs();
    resetVolumeAndTime();
    // The outcome has to be read here, because GameStatus is set back to 0 a few lines down.
    if (gameStatus() == 0) {
        if (auto* r = remote("LogTaskSuccessful(\"Game_Complete_Next\", 0)"))
            r->LogTaskSuccessful("Game_Complete_Next", 0);
    }
    if (auto* r = remote("gameOverNextAds")) r->gameOverNextAds();
    p.setInt(keys::GameStatus, 0);
    carOffer::endTrial(p);
    advanceLevel();
    // Read after the advance, so a player who finished level 4 is routed with 5. The detour to the
    // garage also happens with the new level already stored.
    const int L = level();
    hideShowroom();
    show(loadingPanel, true);
    if (resultRouting::takesFreshInstallDetour(p)) {
        load(sceneNames::Garage);
        return;
    }
    load(resultRouting::nextLevelScene(levelCatalogue(), mode(), L));
}

void Win_Lose_Canvas::restart() {
    PrefStore& p = prefs();
    // Kept in a local because GameStatus is reset before the exit completes. Restart pays nothing
    // and leaves the level as it is.
    const bool failed = gameStatus() != 0;
    if (auto* r = remote(failed ? "LogGameFailedRestart" : "LogGameCompleteRestart")) {
        if (failed)
            r->LogGameFailedRestart();
        else
            r->LogGameCompleteRestart();
    }
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    carOffer::endTrial(p);
    if (isMobile()) {
        if (auto* r = remote("pauseRestartAds")) r->pauseRestartAds();
    }
    show(loadingPanel, true);
    hideShowroom();
    show(starsFX, false);
    load(resultRouting::restartScene(levelCatalogue(), mode(), level()));
    click();
}

void Win_Lose_Canvas::victoryPanelRestart() {
    PrefStore& p = prefs();
    show(starsFX, false);
    resetVolumeAndTime();
    // This exit pays by itself, without the burst. A second payment is prevented by leaving_,
    // which load sets in the same press.
    resultPayments::payLevelEarning(p);
    carOffer::endTrial(p);
    show(loadingPanel, true);
    // Every mode replays in the lesson scene.
    load(resultRouting::lessonReplayScene(levelCatalogue(), level()));
}

void Win_Lose_Canvas::maninMenu() {
    PrefStore& p = prefs();
    // One reading of the outcome decides both whether leaving for home pays and which event is
    // logged, so it is taken before the reset to 0.
    const int status = gameStatus();
    if (resultPayments::homePays(status)) resultPayments::payLevelEarning(p);
    if (auto* r = remote("gameOverHomeAds")) r->gameOverHomeAds();
    setText(TotalEarningTopRightText, formatDefault(resultPayments::balance(p)));
    if (auto* r = remote(status != 0 ? "LogGameFailedHome" : "LogGameCompleteHome")) {
        if (status != 0)
            r->LogGameFailedHome();
        else
            r->LogGameCompleteHome();
    }
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    carOffer::endTrial(p);
    show(loadingPanel, true);
    show(starsFX, false);
    hideShowroom();
    load(sceneNames::Garage);
    click();
}

// Only asks for the video; the level is not skipped until skipAfterSuccessful runs.
void Win_Lose_Canvas::skipLevel() {
    prefs().setFloat(keys::SkipLevelWatchVideo, 1);
    if (auto* r = remote("ShowRewardedVideo")) r->ShowRewardedVideo();
}

// Unlike Next, this pays nothing: the corner text just shows the current balance. The win is
// recorded before advanceLevel, while the store still holds the skipped level.
void Win_Lose_Canvas::skipAfterSuccessful() {
    PrefStore& p = prefs();
    setInteractable(homeBtn, false);
    setInteractable(restartBtn, false);
    setInteractable(skipLevelBtn, false);
    if (watchAdButton) watchAdButton->interactable = false;
    setText(TotalEarningTopRightText, formatDefault(resultPayments::balance(p)));
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    carOffer::endTrial(p);
    resultRouting::recordWin(p); // the skipped level counts as won
    advanceLevel();
    hideShowroom();
    show(loadingPanel, true);
    // No cutscene and no fresh-install detour after a skip.
    load(resultRouting::skipScene(levelCatalogue(), mode(), level()));
}

} // namespace kb
