#pragma once
// The identifiers of every ad unit of the two networks: the primary network's banner,
// square banner and three interstitial and rewarded-video units (high, medium, low
// priority), the secondary network's game and its two placements. On the advertising
// set-up; the first one made is the shared instance. The units come from
// data/ad_units.json when it awakes; a refused file leaves them empty and unitsRead false,
// and then the adapters ask no network for anything.

#include "core/core.h"

#include <string>

namespace kb {

class AdIds : public Behaviour {
    KB_BEHAVIOUR(AdIds)
public:
    static inline Handle<AdIds> _instance;

    std::string PrimaryBannerId;
    std::string PrimarySquareBanner;
    std::string PrimaryInterstitialId;
    std::string PrimaryInterstitialId2;
    std::string PrimaryInterstitialId3;
    std::string PrimaryRewardedVideoId;
    std::string PrimaryRewardedVideoId2;
    std::string PrimaryRewardedVideoId3;
    std::string SecondaryGameID;
    std::string SecondaryInterstitialID;
    std::string SecondaryRewardedID;

    bool unitsRead = false;

    void awake() override;
    // Fills the units from the data directory's ad_units.json; logs the file's problem
    // and leaves them empty when it is refused.
    void readUnits();
};

} // namespace kb
