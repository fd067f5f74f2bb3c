#pragma once
// The adapters of the two ad networks (adsdk/ad_sdk.h), on the advertising set-up.
//
// PrimaryAds keeps one interstitial and one rewarded video loaded, each from three ad
// units in falling priority (a failed load walks down once: high, medium, low, then waits
// for the next show), and two banners loaded once a run and then only shown, hidden and
// moved. A show of a loaded ad returns true and reloads from the high tier; a show with
// nothing loaded returns false and reloads too.
//
// SecondaryAds initialises the secondary network (test mode from the sequencer's
// isTestAds, read through AdsLinker.AdManager, since the sequencer's own instance exists
// only once it is switched on) and loads its two placements; its shows always try and
// return true. SecondaryInterstitial reloads right after each show; SecondaryRewarded
// pays a completed show, and reloads after every show (a skipped one too, so that the
// placement is never left empty).
//
// Both start only on a phone platform (Device::isPhonePlatform): elsewhere the networks
// are not asked at all.
//
// A finished rewarded video calls the reward dispatch (adReward, below); a rewarded show
// that ends without its reward calls the dispatch's unpaid step. Ad events go to the
// analytics client with the action, type, network name and placement.
//
// [SECTION] Rewards and events
// [SECTION] PrimaryAds
// [SECTION] SecondaryAds and its listeners

#include "adsdk/ad_sdk.h"
#include "core/core.h"

#include <memory>
#include <string>
#include <string_view>

namespace kb {

// [SECTION] Rewards and events

namespace adReward {
// A rewarded video was watched to the end: the dispatch pays what is pending.
void paid();
// A rewarded show ended without its reward: the dispatch's unpaid step.
void unpaid();
} // namespace adReward

// One ad event: action (Clicked, Show, FailedShow, RewardReceived, Request, Loaded), type
// (interstitial, rewarded video, banner), the network ("primary" or "Secondary") and the
// placement text.
void adEvent(std::string_view action, std::string_view type, std::string_view network,
             std::string_view placement);

// [SECTION] PrimaryAds

class PrimaryAds : public Behaviour {
    KB_BEHAVIOUR(PrimaryAds)
public:
    static inline Handle<PrimaryAds> instance;

    std::shared_ptr<PrimaryBanner> bannerView;
    std::shared_ptr<PrimaryBanner> bannerView2;
    std::shared_ptr<PrimaryInterstitial> interstitial;
    std::shared_ptr<PrimaryRewarded> rewardBasedVideo;

    void start() override;
    void onDestroy() override;

    bool ShowInterstitial();
    bool ShowRewardBasedVideo();
    void ShowBanner_Top();
    void ShowBanner_Bottom();
    void ShowBanner_TopLeft();
    void ShowBanner_TopRight();
    void ShowBanner_BottomLeft();
    void ShowBanner_BottomRight();
    void ShowBanner_Center();
    void HideBanner();
    void ShowSquareBanner();
    void HideSquareBanner();

    // Tier 0 high, 1 medium, 2 low.
    void RequestInterstitial(int tier);
    void RequestRewardBasedVideo(int tier);

private:
    void showBanner(BannerPosition position);
    AdSdk* sdk_ = nullptr;
};

// [SECTION] SecondaryAds and its listeners

class SecondaryInterstitial : public Behaviour {
    KB_BEHAVIOUR(SecondaryInterstitial)
public:
    void LoadAd();
    void ShowAd();
};

class SecondaryRewarded : public Behaviour {
    KB_BEHAVIOUR(SecondaryRewarded)
public:
    void LoadAd();
    void ShowAd();
};

class SecondaryAds : public Behaviour {
    KB_BEHAVIOUR(SecondaryAds)
public:
    static inline Handle<SecondaryAds> instance;

    SecondaryRewarded* RewardedADs = nullptr;
    SecondaryInterstitial* InterstitialAds = nullptr;

    void awake() override;
    void start() override;

    bool ShowInterstitial();
    bool ShowRewarded();
};

} // namespace kb
