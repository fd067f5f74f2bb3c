/*
 * Counts minutes and seconds down by a repeating invoke and asks for an interstitial at the end.
 * start fixes the interval, startCountdown loads the counter, Timer takes it down and showAd asks
 * the networks and starts the next round.
 */
#include "ads/random_ads.h"

#include "ads/ad_adapters.h"
#include "ads/remote_values.h"
#include "device/device.h"

namespace kb {

KB_REGISTER(RandomAds, KB_OP(TimeManager), KB_OP(Timer), KB_FIELD(CountDown), KB_FIELD(levelTimer),
            KB_FIELD(minutes), KB_FIELD(seconds), KB_FIELD(failed), KB_FIELD(adsShown))

void RandomAds::start() {
    const RemoteValues* r = RemoteValues::Instance.get();
    levelTimer = r ? r->RandomTime : 40;
    // A negative interval would reach showAd on startCountdown's immediate tick, and showAd calls
    // startCountdown again.
    if (levelTimer < 1) {
        Log::info("RandomAds: randomAdsTime " + std::to_string(levelTimer) +
                  " is below 1 s; 40 s between ads instead");
        levelTimer = 40;
    }
    failed = false;
    startCountdown();
}

void RandomAds::TimeManager() {
    failed = false;
    startCountdown();
}

void RandomAds::startCountdown() {
    minutes = levelTimer / 60;
    seconds = levelTimer % 60;
    // Drops the running repeat first, or a restart would leave two of them ticking.
    cancelInvoke("Timer");
    Timer(); // one tick at once
    invokeRepeating("Timer", 1, 1);
}

void RandomAds::Timer() {
    if (minutes == 0 && seconds == 4 && CountDown) CountDown->setActive(true);
    // From 40 the count reads 0:39 at once, 0:00, then -1:59; the tick after that asks for the ad.
    if (minutes >= 0 && seconds >= 0) {
        if (--seconds < 0) {
            --minutes;
            seconds = 59;
        }
        return;
    }
    cancelInvoke("Timer");
    showAd();
}

void RandomAds::showAd() {
    if (failed) return;
    failed = true;
    if (!device().isPhonePlatform()) return; // stays stopped, as the editor would
    ++adsShown;
    const bool primary = PrimaryAds::instance && PrimaryAds::instance->ShowInterstitial();
    if (!primary) {
        if (SecondaryAds::instance)
            SecondaryAds::instance->ShowInterstitial();
        else
            Log::info("RandomAds: no ad network on the set-up; no interstitial");
    }
    failed = false;
    startCountdown();
    if (CountDown) CountDown->setActive(false);
}

} // namespace kb
