#pragma once
// The random-ads timer: in random-ads mode, instead of the placements, an interstitial
// every `levelTimer` seconds (RemoteValues.RandomTime). A countdown of minutes and seconds
// ticks once a second ("Timer", the first tick at once); when it has run out the ad shows
// (the primary network's interstitial if one is ready, else the secondary's) and the
// countdown starts again. `CountDown`, when set, is shown four seconds before.
//
// On the advertising set-up, disabled until AdsLinker switches random-ads mode on. A
// RandomTime below 1 would tick an ad every frame: it reads 40 with a log line. Off a
// phone it shows nothing and stays with `failed` set and its countdown stopped.

#include "core/core.h"

namespace kb {

class RandomAds : public Behaviour {
    KB_BEHAVIOUR(RandomAds)
public:
    GameObject* CountDown = nullptr;
    int levelTimer = 40;
    int minutes = 0;
    int seconds = 0;
    bool failed = false;
    int adsShown = 0; // ads asked for this run (scripts read it)

    void start() override;
    void TimeManager();
    void Timer();

private:
    void startCountdown();
    void showAd();
};

} // namespace kb
