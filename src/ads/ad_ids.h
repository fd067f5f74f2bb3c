#pragma once
// The identifiers of every ad unit of the two networks: the primary network's banner,
// square banner and three interstitial and rewarded-video units (high, medium, low
// priority), the secondary network's game and its two placements. On the advertising
// set-up; the first one made is the shared instance.

#include "core/core.h"

#include <string>

namespace kb {

class AdIds : public Behaviour {
    KB_BEHAVIOUR(AdIds)
public:
    static inline Handle<AdIds> _instance;

    std::string PrimaryBannerId = "primary-banner";
    std::string PrimarySquareBanner = "primary-square-banner";
    std::string PrimaryInterstitialId = "primary-interstitial-high";
    std::string PrimaryInterstitialId2 = "primary-interstitial-medium";
    std::string PrimaryInterstitialId3 = "primary-interstitial-low";
    std::string PrimaryRewardedVideoId = "primary-rewarded-high";
    std::string PrimaryRewardedVideoId2 = "primary-rewarded-medium";
    std::string PrimaryRewardedVideoId3 = "primary-rewarded-low";
    std::string SecondaryGameID = "kerbside-secondary";
    std::string SecondaryInterstitialID = "Interstitial_Android";
    std::string SecondaryRewardedID = "Rewarded_Android";

    void awake() override;
};

} // namespace kb
