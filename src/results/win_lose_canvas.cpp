#include "results/win_lose_canvas.h"

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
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
constexpr float kFailureEarning = 100;
constexpr float kTestModeEarning = 500;
constexpr float kNextDelaySeconds = 2.5f;
constexpr float kBurstDelaySeconds = 0.5f;
constexpr float kFillSeconds = 0.75f;
constexpr int kLastLabelledLevel = 29;
constexpr int kSelfCreativeMissions = 30;
// With two or more locked cars the draw repeats until it finds one; a store whose
// ownership keys changed under the count could make that endless, so it is bounded.
constexpr int kMaxCarDraws = 1000;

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
    const std::string& p = device().platformName();
    return p == "Android" || p == "iOS" || p == "IPhonePlayer";
}

int level() {
    return int(prefs().getFloat(keys::SelectedLevel));
}
int mode() {
    return int(prefs().getFloat(keys::Mode));
}
int gameStatus() {
    return prefs().getInt(keys::GameStatus);
}

} // namespace

void Win_Lose_Canvas::skipRemote(std::string_view call) {
    // Becomes a call on the remote-values facade's shared instance once it exists.
    Log::info("Win_Lose_Canvas: no RemoteValues in this scene; " + std::string(call) + " skipped");
}

bool Win_Lose_Canvas::rewardedVideoAvailable() {
    return false;
}

void Win_Lose_Canvas::awake() {
    Time::setTimeScale(1);
    if (!instance) instance = this;
    prefs().setInt(keys::IsFromGarage, 0);
}

void Win_Lose_Canvas::start() {
    if (GameObject* driven = tryCar(prefs().getInt(keys::SelectedVehicleIndex), "driven car"))
        driven->setActive(true);
    setValues();
}

GameObject* Win_Lose_Canvas::tryCar(int index, std::string_view what) const {
    if (index < 0 || index >= int(tryCars.size()) || !tryCars[std::size_t(index)]) {
        Log::warning("Win_Lose_Canvas: no car model " + std::to_string(index) + " for the " +
                     std::string(what) + " (" + std::to_string(tryCars.size()) + " models)");
        return nullptr;
    }
    return tryCars[std::size_t(index)];
}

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

void Win_Lose_Canvas::advanceProgress() {
    PrefStore& p = prefs();
    const float selected = p.getFloat(keys::SelectedLevel);
    auto advanceIfFurthest = [&](std::string_view key) {
        // Only the furthest level reached moves the counter; replays change nothing.
        if (p.getFloat(key) == selected) p.setFloat(key, p.getFloat(key) + 1);
    };
    switch (mode()) {
    case 0:
        advanceIfFurthest(keys::LevelMode0Cleared);
        break;
    case 1:
        advanceIfFurthest(keys::LevelMode1Cleared);
        break;
    case 2: {
        float mission = p.getFloat(keys::SelfCreativeMission) + 1;
        if (int(mission) >= kSelfCreativeMissions) mission = 0;
        p.setFloat(keys::SelfCreativeMission, mission);
        break;
    }
    case 3:
        advanceIfFurthest(keys::LevelMode3Cleared);
        break;
    default:
        break;
    }
}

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

    auto startFill = [&] {
        GameObject* fill = levelInfoBg ? levelInfoBg->child(0) : nullptr;
        if (Image* image = fill ? fill->getComponent<Image>() : nullptr)
            Tween::fill(*image, 1, kFillSeconds);
    };

    const int L = level();
    if (isInTestMode) {
        show(loseBG, false);
        show(winBG, true);
        setLevelLabels();
        startFill();
        p.setFloat(keys::LevelEarning, kTestModeEarning);
        p.setInt(keys::ownership(0), 1);
        p.setInt(keys::GameStatus, 0);
        TotalEarningInLevel = p.getFloat(keys::LevelEarning);
        setText(missionEarningText, formatDefault(TotalEarningInLevel));
        setText(doubleRewardText, formatNumber(TotalEarningInLevel * 2, "F0"));
        // Becomes: add OnRewardedComplete to this object once the reward dispatch exists.
        Log::info("Win_Lose_Canvas: no OnRewardedComplete in this build; test-mode dispatch "
                  "skipped");
    } else {
        const int status = gameStatus();
        if (status == 0) {
            setLevelLabels();
            startFill();
            show(nextButton, true);
            show(loseBG, false);
            show(winBG, true);
            float earning = 0;
            if (L >= 0 && L < int(gameEarning.size())) {
                earning = float(gameEarning[std::size_t(L)].threeStarEarning);
            } else {
                Log::error("Win_Lose_Canvas: the earning table has no entry for level " +
                           std::to_string(L) + " (" + std::to_string(gameEarning.size()) +
                           " entries); the level pays 0");
            }
            p.setFloat(keys::LevelEarning, earning);
            skipRemote("LogLevelCompleteSuccessful");
            TotalEarningInLevel = p.getFloat(keys::LevelEarning);
            setText(doubleRewardText, formatDefault(p.getFloat(keys::LevelEarning) * 2));
            advanceProgress();
        } else if (status == 1) {
            setLevelLabels();
            show(skipLevelButton, true);
            setInteractable(nextButton, false);
            show(loseBG, true);
            show(winBG, false);
            p.setFloat(keys::LevelEarning, kFailureEarning);
            TotalEarningInLevel = kFailureEarning;
            skipRemote("LogLevelCompleteFailed");
            setText(doubleRewardText, formatNumber(TotalEarningInLevel * 2, "F0"));
        }
        totalRules = p.getInt(keys::RulesFollowed) + p.getInt(keys::RulesNotFollowed);
        setText(missionEarningText, formatDefault(p.getFloat(keys::LevelEarning)));
        setText(totalEarnText, formatDefault(p.getFloat(keys::LevelEarning)));
    }

    // The car offer.
    if (p.getInt(keys::VehicleToBuy) == 1) {
        if (carTryPanel) {
            show(carTryPanel->child(0), false);
            show(carTryPanel->child(1), true);
        }
        setText(watchVideo_X_TimesToBuyThisCar,
                "WATCH VIDEO " + std::to_string(AdTimes) + " TIMES TO BUY THIS CAR");
        car = tryCar(p.getInt(keys::SelectedVehicleIndex), "car on trial");
    } else {
        CheckUnlockedCar();
        LoadCarToShow();
    }

    // The player's own car comes back on the first screen after a trial without purchase.
    if (p.getInt(keys::ThirdVisit) == 1) {
        p.setInt(keys::SelectedVehicleIndex, p.getInt(keys::LastStoredVehicle));
        p.setInt(keys::ThirdVisit, 0);
    }

    if (!rewardedVideoAvailable()) {
        // An offer the player cannot take would only leave its reward key pending.
        if (watchAdButton) show(&watchAdButton->gameObject(), false);
        show(carTryPanel, false);
        show(skipLevelButton, false);
        Log::info("Win_Lose_Canvas: no rewarded video in this build; video offers hidden");
    }
}

void Win_Lose_Canvas::CheckUnlockedCar() {
    PrefStore& p = prefs();
    for (int i = 0; i < int(tryCars.size()); ++i) {
        if (p.getInt(keys::ownership(i)) != 1) {
            ++lockedCars;
            p.setInt(keys::LastCar, i);
        }
    }
}

void Win_Lose_Canvas::LoadCarToShow() {
    PrefStore& p = prefs();
    const int count = int(tryCars.size());
    if (count == 0) {
        Log::warning("Win_Lose_Canvas: no car models; no car offered");
        car = nullptr;
        return;
    }
    for (int draw = 0; draw < kMaxCarDraws; ++draw) {
        randomCarNumber = Random::range(0, count);
        if (lockedCars == 0) {
            selectedCarNo = Random::range(0, count);
            car = tryCars[std::size_t(selectedCarNo)];
            return;
        }
        if (lockedCars == 1) {
            selectedCarNo = p.getInt(keys::LastCar);
            car = tryCar(selectedCarNo, "only locked car");
            return;
        }
        if (randomCarNumber == p.getInt(keys::LastVehcleNo)) continue;
        if (p.getInt(keys::ownership(randomCarNumber)) == 1) continue;
        p.setInt(keys::LastVehcleNo, randomCarNumber);
        car = tryCars[std::size_t(randomCarNumber)];
        selectedCarNo = randomCarNumber;
        return;
    }
    Log::warning("Win_Lose_Canvas: " + std::to_string(lockedCars) +
                 " locked cars counted but none found to offer; offering car " +
                 std::to_string(p.getInt(keys::LastCar)));
    selectedCarNo = p.getInt(keys::LastCar);
    car = tryCar(selectedCarNo, "fallback offer");
}

void Win_Lose_Canvas::pay(float amount) {
    PrefStore& p = prefs();
    p.setFloat(keys::TotalEarning, p.getFloat(keys::TotalEarning) + amount);
}

void Win_Lose_Canvas::click() {
    AudioManager::playClick();
}

void Win_Lose_Canvas::CollectEarning() {
    click();
    show(coinsBurstFX, true);
    if (watchAdButton) watchAdButton->interactable = false;
    pay(prefs().getFloat(keys::LevelEarning));
}

void Win_Lose_Canvas::NoThankxComplete() {
    pay(prefs().getFloat(keys::LevelEarning));
    show(victoryLosePanel, false);
    show(starsFX, false);
    Meow();
}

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
    if (isMobile()) skipRemote("ShowRewardedVideo");
}

void Win_Lose_Canvas::afterDoubleCashVideoCompleted() {
    PrefStore& p = prefs();
    pay(p.getFloat(keys::LevelEarning) * 2);
    show(doubleDialouge, false);
    if (watchAdButton) show(&watchAdButton->gameObject(), false);
    show(noThanksLevelComplete, false);
    show(totalEarnDialouge, true);
    setText(totalEarnText, formatDefault(p.getFloat(keys::TotalEarning)));
    show(coinsBurstFX, true);
    show(homeNextContinueParent, true);
    burstCounter();
}

void Win_Lose_Canvas::GetCarAd() {
    if (device().reachability() == Reachability::NotReachable) {
        Log::info("Win_Lose_Canvas: no internet connection; car video not requested");
        return;
    }
    PrefStore& p = prefs();
    if (isInTestMode) p.setInt(keys::FreeCash, 1);
    p.setInt(p.getInt(keys::VehicleToBuy) == 1 ? keys::Ad3Times : keys::MissionCompletCar, 1);
    if (isMobile()) skipRemote("ShowRewardedVideo");
}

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
    p.setInt(keys::LastStoredVehicle, p.getInt(keys::SelectedVehicleIndex));
    p.setInt(keys::SelectedVehicleIndex, selectedCarNo);
    NextBtnFun();
    p.setInt(keys::VehicleToBuy, 1);
}

void Win_Lose_Canvas::CounterCar() {
    const int remaining = AdTimes - AdCounter - 1;
    setText(watchAdForCarTxt, std::to_string(remaining) + " TIME'S AD");
    ++AdCounter;
    if (AdCounter == AdTimes) {
        setInteractable(carTryPanel, false);
        GameObject* buy = carTryPanel ? carTryPanel->child(1) : nullptr;
        if (buy) {
            show(buy->child(1), false);
            show(buy->child(2), true);
        }
        PrefStore& p = prefs();
        p.setInt(keys::ownership(p.getInt(keys::SelectedVehicleIndex)), 1);
        p.setInt(keys::ThreeTimeAdBuy, 1);
    }
}

void Win_Lose_Canvas::NextBtnFun() {
    click();
    if (coinsBurstFX && coinsBurstFX->activeSelf()) {
        waitForNextBTnClick();
        return;
    }
    show(coinsBurstFX, true);
    pay(prefs().getFloat(keys::LevelEarning));
    burstCounter();
    invoke("waitForNextBTnClick", kNextDelaySeconds);
}

void Win_Lose_Canvas::resetVolumeAndTime() {
    AudioListener::setVolume(1);
    Time::setTimeScale(1);
}

void Win_Lose_Canvas::endTrial() {
    PrefStore& p = prefs();
    if (p.getInt(keys::VehicleToBuy) == 1) {
        p.setInt(keys::VehicleToBuy, 0);
        if (p.getInt(keys::ThreeTimeAdBuy) == 0) p.setInt(keys::ThirdVisit, 1);
    }
    if (p.getInt(keys::ThreeTimeAdBuy) == 1) p.setInt(keys::ThreeTimeAdBuy, 0);
}

void Win_Lose_Canvas::hideShowroom() {
    if (!tryCars.empty() && tryCars.front() && tryCars.front()->parent())
        tryCars.front()->parent()->setActive(false);
}

void Win_Lose_Canvas::load(std::string_view scene) {
    leaving_ = true;
    if (!engine().loadScene(scene)) {
        // The screen stays, with its exits closed: they already paid and advanced, and a
        // second press must not do either again.
        Log::error("Win_Lose_Canvas: scene '" + std::string(scene) +
                   "' was refused; the result screen stays");
        show(loadingPanel, false);
    }
}

std::string_view Win_Lose_Canvas::nextLevelScene(int mode, int level) {
    switch (mode) {
    case 0:
        if (level >= 30) return sceneNames::Garage;
        if (level == 5 || level >= 10) return sceneNames::Day;
        if (level >= 0) return sceneNames::LessonsCutscene;
        break;
    case 1:
        if (level >= 30) return sceneNames::Garage;
        if (level >= 0) return sceneNames::CarParking;
        break;
    case 2:
        return level <= 29 ? sceneNames::SelfCreativeMode : sceneNames::Garage;
    case 3:
        return level <= 19 ? sceneNames::LicenseMode : sceneNames::Garage;
    default:
        break;
    }
    Log::warning("Win_Lose_Canvas: no next scene for mode " + std::to_string(mode) + " level " +
                 std::to_string(level) + "; going to the garage");
    return sceneNames::Garage;
}

std::string_view Win_Lose_Canvas::restartScene(int mode, int level) {
    switch (mode) {
    case 0:
        if (level >= 0 && level <= 29) return sceneNames::Day;
        break;
    case 1:
        if (level >= 0 && level <= 29)
            return level % 2 == 0 ? sceneNames::CarParking : sceneNames::Airport;
        break;
    case 2:
        return level <= 29 ? sceneNames::SelfCreativeMode : sceneNames::Garage;
    case 3:
        return level <= 19 ? sceneNames::LicenseMode : sceneNames::Garage;
    default:
        break;
    }
    Log::warning("Win_Lose_Canvas: no level to replay for mode " + std::to_string(mode) +
                 " level " + std::to_string(level) + "; going to the garage");
    return sceneNames::Garage;
}

void Win_Lose_Canvas::waitForNextBTnClick() {
    // A press can run this before its scheduled run; one run per visit.
    cancelInvoke("waitForNextBTnClick");
    PrefStore& p = prefs();
    resetVolumeAndTime();
    if (gameStatus() == 0) skipRemote("LogTaskSuccessful(\"Game_Complete_Next\", 0)");
    skipRemote("gameOverNextAds");
    p.setInt(keys::GameStatus, 0);
    endTrial();
    if (level() <= 29) p.setFloat(keys::SelectedLevel, p.getFloat(keys::SelectedLevel) + 1);
    const int L = level();
    hideShowroom();
    show(loadingPanel, true);

    // The third use of Next in the game's life goes to the garage once.
    if (p.getInt(keys::NormalVisit) != 1) {
        if (p.getInt(keys::NormalVisitCounter) > 1) {
            p.setInt(keys::NormalVisitCounter, 2);
            p.setInt(keys::NormalVisit, 1);
            load(sceneNames::Garage);
            return;
        }
        p.setInt(keys::NormalVisitCounter, p.getInt(keys::NormalVisitCounter) + 1);
    }
    load(nextLevelScene(mode(), L));
}

void Win_Lose_Canvas::continueEarningPanel() {
    show(coinsBurstFX, true);
    if (watchAdButton) watchAdButton->interactable = false;
    pay(prefs().getFloat(keys::LevelEarning));
    if (shopMoreMainContinue)
        for (GameObject* c : shopMoreMainContinue->children())
            setInteractable(c, false);
    startCoroutine(startCounterAfterContinueClicked());
}

void Win_Lose_Canvas::noThanxLosePanel() {
    pay(prefs().getFloat(keys::LevelEarning));
    setText(shopEarning, formatDefault(prefs().getFloat(keys::TotalEarning)));
    show(coinsBurstFX, true);
}

void Win_Lose_Canvas::burstCounter() {
    invoke("waitCoinBurst", kBurstDelaySeconds);
}

void Win_Lose_Canvas::waitCoinBurst() {
    startCoroutine(startBurstCounter());
}

Routine Win_Lose_Canvas::startBurstCounter() {
    const float target = prefs().getFloat(keys::TotalEarning);
    float v = 0;
    while (v < target) {
        v = std::clamp(v + Time::deltaTime() * kBurstCoinsPerSecond, 0.0f, target);
        setText(TotalEarningTopRightText, formatNumber(v, "F0"));
        co_await nextFrame();
    }
}

Routine Win_Lose_Canvas::startCounterAfterContinueClicked() {
    const float target = prefs().getFloat(keys::TotalEarning);
    const float rate = float(coinTickingSpeed) * kContinueRateFactor;
    if (rate <= 0)
        Log::warning("Win_Lose_Canvas: coinTickingSpeed " + std::to_string(coinTickingSpeed) +
                     " does not count; the balance is shown at once");
    float v = 0;
    while (true) {
        v = rate > 0 ? std::clamp(v + Time::deltaTime() * rate, 0.0f, std::max(target, 0.0f))
                     : target;
        setText(TotalEarningTopRightText, formatNumber(v, "F0"));
        if (v >= target) {
            show(coinsBurstFX, false);
            show(victoryLosePanel, false);
            co_return;
        }
        co_await nextFrame();
    }
}

void Win_Lose_Canvas::restart() {
    PrefStore& p = prefs();
    skipRemote(gameStatus() != 0 ? "LogGameFailedRestart" : "LogGameCompleteRestart");
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    endTrial();
    if (isMobile()) skipRemote("pauseRestartAds");
    show(loadingPanel, true);
    hideShowroom();
    show(starsFX, false);
    load(restartScene(mode(), level()));
    click();
}

void Win_Lose_Canvas::victoryPanelRestart() {
    show(starsFX, false);
    resetVolumeAndTime();
    pay(prefs().getFloat(keys::LevelEarning));
    endTrial();
    show(loadingPanel, true);
    const int L = level();
    if (L >= 0 && L <= 29) {
        load(sceneNames::Day); // every mode replays in the lesson scene
    } else {
        Log::warning("Win_Lose_Canvas: victory restart of level " + std::to_string(L) +
                     " has no lesson level; going to the garage");
        load(sceneNames::Garage);
    }
}

void Win_Lose_Canvas::maninMenu() {
    PrefStore& p = prefs();
    const int status = gameStatus();
    if (status == 1) pay(p.getFloat(keys::LevelEarning)); // a win was paid by its own panel
    skipRemote("gameOverHomeAds");
    setText(TotalEarningTopRightText, formatDefault(p.getFloat(keys::TotalEarning)));
    skipRemote(status != 0 ? "LogGameFailedHome" : "LogGameCompleteHome");
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    endTrial();
    show(loadingPanel, true);
    show(starsFX, false);
    hideShowroom();
    load(sceneNames::Garage);
    click();
}

void Win_Lose_Canvas::skipLevel() {
    prefs().setFloat(keys::SkipLevelWatchVideo, 1);
    skipRemote("ShowRewardedVideo");
}

void Win_Lose_Canvas::skipAfterSuccessful() {
    PrefStore& p = prefs();
    setInteractable(homeBtn, false);
    setInteractable(restartBtn, false);
    setInteractable(skipLevelBtn, false);
    if (watchAdButton) watchAdButton->interactable = false;
    setText(TotalEarningTopRightText, formatDefault(p.getFloat(keys::TotalEarning)));
    p.setInt(keys::GameStatus, 0);
    resetVolumeAndTime();
    endTrial();
    advanceProgress(); // the skipped level counts as won
    if (level() <= 29) p.setFloat(keys::SelectedLevel, p.getFloat(keys::SelectedLevel) + 1);
    const int L = level();
    hideShowroom();
    show(loadingPanel, true);
    // No cutscene and no first-visit detour after a skip.
    const int m = mode();
    if (m == 0)
        load(L >= 0 && L <= 29 ? sceneNames::Day : sceneNames::Garage);
    else
        load(nextLevelScene(m, L));
}

} // namespace kb
