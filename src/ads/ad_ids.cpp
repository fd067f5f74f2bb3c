/*
 * Fills the ad unit identifiers from ad_units.json, which loadAdUnitFile either accepts as a whole
 * set of units or refuses with an error. awake claims the shared handle and then reads; readUnits
 * also works alone, as the adapters' fallback object uses it.
 */
#include "ads/ad_ids.h"

#include "data/ad_units.h"
#include "data/data_directory.h"

namespace kb {

KB_REGISTER(AdIds, KB_FIELD(PrimaryBannerId), KB_FIELD(PrimarySquareBanner),
            KB_FIELD(PrimaryInterstitialId), KB_FIELD(PrimaryInterstitialId2),
            KB_FIELD(PrimaryInterstitialId3), KB_FIELD(PrimaryRewardedVideoId),
            KB_FIELD(PrimaryRewardedVideoId2), KB_FIELD(PrimaryRewardedVideoId3),
            KB_FIELD(SecondaryGameID), KB_FIELD(SecondaryInterstitialID),
            KB_FIELD(SecondaryRewardedID), KB_INSTANCE(_instance))

void AdIds::awake() {
    // A duplicate goes before it reads the file, so the first one's units stay in use.
    if (_instance && _instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
    readUnits();
}

void AdIds::readUnits() {
    const AdUnitFileResult r = loadAdUnitFile((dataDirectory() / "ad_units.json").string());
    // A refusal changes only this flag and leaves the strings as they were, so readers must test
    // it.
    unitsRead = bool(r.units);
    if (!r.units) {
        Log::error("ads: ad units refused, no ad is requested: " + r.error.message());
        return;
    }
    const AdUnits& u = *r.units;
    PrimaryBannerId = u.primaryBanner;
    PrimarySquareBanner = u.primarySquareBanner;
    PrimaryInterstitialId = u.primaryInterstitial[0];
    PrimaryInterstitialId2 = u.primaryInterstitial[1];
    PrimaryInterstitialId3 = u.primaryInterstitial[2];
    PrimaryRewardedVideoId = u.primaryRewarded[0];
    PrimaryRewardedVideoId2 = u.primaryRewarded[1];
    PrimaryRewardedVideoId3 = u.primaryRewarded[2];
    SecondaryGameID = u.secondaryGame;
    SecondaryInterstitialID = u.secondaryInterstitial;
    SecondaryRewardedID = u.secondaryRewarded;
}

} // namespace kb
