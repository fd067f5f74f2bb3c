#pragma once
// The one facade through which the game asks for ads and reports analytics: each ad
// placement passes a remotely set frequency gate, banners pass a remote switch, rewarded
// videos go straight on, and every analytics event of the game is formed here and handed
// to the analytics client (analytics/analytics.h, an engine service).
//
// The placement sequencer (AdsLoader) that the gates open exists once the set-up switched
// it on; before that a call that would reach it is skipped with one log line naming the
// sequencer entry.
//
// Gate decisions: with frequency f and counter c (1 at creation, every run), a gate does
// nothing in random-ads mode or while f is 0 or below; otherwise it asks for an ad when c
// has reached f (and c starts again at 1), else it adds 1 to c. So f = N asks on the N-th
// call and every N-th call after it, and a frequency that arrives lower than the calls
// already made asks at the next call instead of never again.
//
// The frequency fields are fed by the remote keys of the same order, which from the third
// gate on are not the keys named like the gate (AdsLinker::ApplyRemoteSettings): the
// pause-menu Home gate follows "pauseRestartAds", and so on.

#include "core/core.h"

#include <string>
#include <string_view>

namespace kb {

class AdsLoader;

class RemoteValues : public Behaviour {
    KB_BEHAVIOUR(RemoteValues)
public:
    static inline Handle<RemoteValues> Instance;

    // [SECTION] Remote fields (AdsLinker writes them once the fetch completed)
    bool SquareBanner = false;
    bool Banner = true;
    bool Native = true;
    bool RandomAds = false;
    int RandomTime = 40;
    int PPolicy = 1;
    int DailyReward = 1;
    int param1 = 1, param2 = 1, param3 = 1, param4 = 1;
    int param5 = 1, param6 = 1, param7 = 1, param8 = 1;
    bool isCPEnabled = false; // read by no step

    // [SECTION] Call counters of the gates
    int mainMenu = 1, pause = 1, pauseHome = 1, pauseRestart = 1;
    int gameOver = 1, gameOverHome = 1, gameOverNext = 1, gameOverRestart = 1;
    int currentPp = 1, currentReward = 1;

    // The privacy-policy page and the store page of the game (settings).
    std::string PrivacyPolicyLink;
    std::string RateusLink;

    void awake() override;
    void start() override;

    // [SECTION] Placement gates
    void mainMenuAds();
    void pauseMenuAds();
    void pauseHomeAds();
    void pauseRestartAds();
    void gameOverScreenAds();
    void gameOverHomeAds();
    void gameOverNextAds();
    void gameOverRestartAds();

    // [SECTION] Screens, videos, banners, links
    // The garage's privacy-policy and daily-reward panels (UIManager), found at call time.
    void PrivacyPolicyPromoDisplay();
    void DailyRewardPromoDisplay();
    void ShowRewardedVideo();
    void ShowBannerTop();
    void ShowBannerTopLeft();
    void ShowBannerTopRight();
    void ShowBannerBottom();
    void ShowBannerBottomLeft();
    void ShowBannerBottomRight();
    void ShowBannerCenter();
    void HideBanner();
    void ShowLoadingAd();
    void HideLoadingAd();
    void PrivacyPolicy();
    void RateUS();

    // [SECTION] Analytics events
    void LogOpenFirst();
    void LogGameStart();
    void LogVehicle_Selected();
    void LogSelectedMode(int selectedModeNumber);
    void LogModeNSelectedLevel(int selectedModeNumber, int selectedLevelNumber);
    void LogLevelStart(int modeNumber, int levelNumber);
    void LogLevelStart(int levelNumber);
    void LogLevelCompleteSuccessful(int modeNumber, int levelNumber, float levelScore);
    void LogLevelCompleteSuccessful(int levelNumber, float levelScore);
    void LogLevelCompleteFailed(int modeNumber, int levelNumber, float levelScore);
    void LogLevelCompleteFailed(int levelNumber, float levelScore);
    void LogTaskSuccessful(std::string_view taskName, float taskScore);
    void LogGameCompleteHome();
    void LogGameFailedHome();
    void LogGameCompleteRestart();
    void LogGameFailedRestart();
    void LogGamePauseHome();
    void LogGamePauseRestart();
    void LogGameCompleteNext();
    void LogGamePauseResume();
    void LogPlayerProfile();
    void LogPlayButton();
    void LogCharacterSelected();
    void LogRewardEvent(int rewardAmount, std::string_view rewardType);

private:
    void gate(int frequency, int& counter, std::string_view sequencerEntry,
              void (AdsLoader::*entry)());
    void screenGate(int frequency, int& counter, std::string_view panelField, bool privacy);
    void banner(std::string_view position, void (AdsLoader::*show)());
    void design(std::string_view name);
};

} // namespace kb
