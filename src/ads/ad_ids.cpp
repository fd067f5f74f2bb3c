#include "ads/ad_ids.h"

namespace kb {

KB_REGISTER(AdIds, KB_FIELD(PrimaryBannerId), KB_FIELD(PrimarySquareBanner),
            KB_FIELD(PrimaryInterstitialId), KB_FIELD(PrimaryInterstitialId2),
            KB_FIELD(PrimaryInterstitialId3), KB_FIELD(PrimaryRewardedVideoId),
            KB_FIELD(PrimaryRewardedVideoId2), KB_FIELD(PrimaryRewardedVideoId3),
            KB_FIELD(SecondaryGameID), KB_FIELD(SecondaryInterstitialID),
            KB_FIELD(SecondaryRewardedID), KB_INSTANCE(_instance))

void AdIds::awake() {
    if (_instance && _instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
}

} // namespace kb
