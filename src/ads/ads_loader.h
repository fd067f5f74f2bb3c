#pragma once
// The placement sequencer: decides for each ad request of the nine placements which
// network is asked. Each placement has a rotation of four network numbers, filled from
// one remote string (ParseSequences), and a counter walking through it; 0 to 2 ask the
// primary network when PrimaryStatus is set, 3 asks it always, anything else goes
// straight to the fallback, which is always the secondary network. Banner requests go to
// the primary network. Only phones ask (Device::isPhonePlatform); elsewhere a request
// does nothing and no counter moves.
//
// It sits on an inactive child of the advertising set-up with the behaviour disabled;
// AdsLinker switches it on once the remote configuration arrived (its start then keeps
// the screen awake and parses the rotation string), or in random-ads mode only activates
// its object, leaving every rotation 0,0,0,0.
//
// Every entry operation runs inside a guard: a failure (a missing adapter) is logged and
// never reaches the caller.

#include "core/core.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class AdsLoader : public Behaviour {
    KB_BEHAVIOUR(AdsLoader)
public:
    static inline Handle<AdsLoader> instance;
    using Sequence = std::array<int, 4>;

    bool isTestAds = true;
    std::string DefaultAdsSequenceTemplete =
        "0,1,2,3,1,2,0,3,0,1,2,3,2,0,1,3,2,1,0,3,0,1,2,3,2,0,1,3,0,1,2,3,0,2,1,3";
    std::string RemoteSettingSequence;
    std::vector<std::string> splitstr;
    std::vector<int> intSequence;
    bool PrimaryStatus = true;
    bool SecondaryStatus = true;
    bool TertiaryStatus = true;

    Sequence MainMenuSequence{}, PauseMenuSequence{}, PauseRestartSequence{}, PauseHomeSequence{};
    Sequence GameOverHomeSequence{}, GameOverNextSequence{}, GameOverRestartSequence{};
    Sequence FreeCashSequence{}, GameOverStartSequence{};
    int MainMenu_Ads_Counter = 0, PauseMenuAds_Counter = 0, Pause_RestartAds_Counter = 0;
    int Pause_HomeAds_Counter = 0, GameOver_HomeAds_Counter = 0, GameOver_NextAds_Counter = 0;
    int GameOver_RestartAds_Counter = 0, FreeCash_Counter = 0, GameoverStartScreen_Counter = 0;

    void awake() override;
    void start() override;

    // [entry operations]
    void MainMenu_Ads();
    void PauseMenuAds();
    void Pause_RestartAds();
    void Pause_HomeAds();
    void GameOver_HomeAds();
    void GameOver_NextAds();
    void GameOver_RestartAds();
    void GameOver_StartScreenAds();
    void FreeCash();
    void ShowRwardedVideoAd();
    void DoubleDailyReward();

    // [the common steps]
    void RequestAdSequence(const Sequence& adsequence, std::string_view type);
    void RunIntertitialSequence(const Sequence& adsequence, int counter);
    void RunVideoAdSequence(const Sequence& adsequence, int counter);
    bool RequestInterstitialAd(int adid);
    bool RequestVideoAd(int adid);
    void ParseSequences();

    // [banners]
    void ShowBanner_Top();
    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_Bottom();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void ShowBanner_Center();
    void HideBanner();
    void ShowSquareBanner();
    void HideSquareBanner();

    // The rotations in placement order (main menu first, result screen last).
    std::array<Sequence*, 9> rotations();

private:
    void guarded(std::string_view entry, const Sequence& sequence, std::string_view type);
    template <class F>
    void banner(F&& call);
};

} // namespace kb
