/*
 * Turns the game's show and request calls into calls on the engine's AdSdk service, and turns the
 * SDK's callbacks into ad events and reward steps. The unit identifiers come from ids(), and sdkOf
 * withholds the SDK until those have been read, so later calls need only a null check. PrimaryAds
 * fetches the SDK once in start and keeps it in sdk_, while the secondary classes ask for it at
 * each call. Callbacks that need their component hold a Handle and test it, since the component
 * may be destroyed first. Until PrimaryAds::start has run, its requests and banner calls do
 * nothing.
 */
#include "ads/ad_adapters.h"

#include "ads/ad_ids.h"
#include "ads/ads_linker.h"
#include "ads/ads_loader.h"
#include "analytics/analytics.h"
#include "core/strings.h"
#include "device/device.h"

namespace kb {

KB_REGISTER(PrimaryAds, KB_OP(ShowInterstitial), KB_OP(ShowRewardBasedVideo), KB_OP(ShowBanner_Top),
            KB_OP(ShowBanner_Bottom), KB_OP(ShowBanner_TopLeft), KB_OP(ShowBanner_TopRight),
            KB_OP(ShowBanner_BottomLeft), KB_OP(ShowBanner_BottomRight), KB_OP(ShowBanner_Center),
            KB_OP(HideBanner), KB_OP(ShowSquareBanner), KB_OP(HideSquareBanner),
            KB_INSTANCE(instance))
KB_REGISTER(SecondaryInterstitial, KB_OP(LoadAd), KB_OP(ShowAd))
KB_REGISTER(SecondaryRewarded, KB_OP(LoadAd), KB_OP(ShowAd))
KB_REGISTER(SecondaryAds, KB_OP(ShowInterstitial), KB_OP(ShowRewarded), KB_INSTANCE(instance))

// [SECTION] Rewards and events

namespace adReward {
// The reward dispatch comes with the rewards; until then what it would do is logged.
void paid() {
    Log::info("ads: rewarded video watched to the end; no OnRewardedComplete in this build, "
              "GiveReward skipped");
}
void unpaid() {
    Log::info("ads: rewarded video ended without its reward; no OnRewardedComplete in this "
              "build, the unpaid step skipped");
}
} // namespace adReward

// Looks up the engine and its Analytics service at each call, so callbacks can use it without
// capturing anything. Without either one the event becomes a log line. The placement is made
// printable and limited there because a failed interstitial load passes the SDK's error text in
// that slot.
void adEvent(std::string_view action, std::string_view type, std::string_view network,
             std::string_view placement) {
    Engine* engine = Engine::current();
    if (Analytics* a = engine ? engine->service<Analytics>() : nullptr) {
        a->ad(action, type, network, placement);
        return;
    }
    Log::info("ads: no analytics client; ad event " + std::string(action) + ", " +
              std::string(type) + ", " + std::string(network) + ", '" +
              printableForLog(placement, 120) + "' not recorded");
}

namespace {

// Chooses the set of units anew at each call, so an AdIds that awakes later takes over from the
// fallback. The two statics are initialised once, in this order, on the first call; the comma
// expression runs readUnits and yields true even if the file was refused, so callers must still
// test unitsRead.
AdIds& ids() {
    static AdIds fallback; // the shipped units, when no set-up holds an AdIds (tests)
    static const bool read = (fallback.readUnits(), true);
    (void)read;
    return AdIds::_instance ? *AdIds::_instance.get() : fallback;
}

// No units, no network: every request of every adapter stops here.
AdSdk* sdkOf(Engine& e) {
    AdSdk* sdk = e.service<AdSdk>();
    // Null therefore means either no units or no SDK service. The start methods test unitsRead
    // first so that they can log which one it was.
    return ids().unitsRead ? sdk : nullptr;
}

} // namespace

// [SECTION] PrimaryAds

void PrimaryAds::start() {
    // A second PrimaryAds removes its whole game object and returns before it has created any ad,
    // so the first one's ads stay the only set.
    if (instance && instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    // Set before the checks below, so the handle works on platforms without ads too. There sdk_
    // and the ad pointers stay null: the banner calls do nothing and the two show methods return
    // false.
    instance = this;
    // The networks serve phones only: elsewhere nothing loads and nothing is shown.
    if (!device().isPhonePlatform()) {
        Log::info("PrimaryAds: the " + device().platformName() + " platform has no ads");
        return;
    }
    if (!ids().unitsRead) {
        Log::warning("PrimaryAds: no ad units; no primary ads");
        return;
    }
    sdk_ = sdkOf(engine());
    if (!sdk_) {
        Log::warning("PrimaryAds: no ad SDK in this run; no primary ads");
        return;
    }
    sdk_->primaryInitialize();
    const AdIds& u = ids();
    bannerView = sdk_->createBanner(u.PrimaryBannerId, BannerSize::Banner, BannerPosition::Bottom);
    bannerView->onOpening = [](const std::string&) { adEvent("Clicked", "banner", "primary", ""); };
    bannerView->load();
    // Loaded now but kept hidden, so that the banner appears only when one of the ShowBanner
    // methods asks for it.
    bannerView->hide();
    bannerView2 = sdk_->createBanner(u.PrimarySquareBanner, BannerSize::MediumRectangle,
                                     BannerPosition::Bottom);
    bannerView2->onOpening = [](const std::string&) {
        adEvent("Clicked", "banner", "primary", "");
    };
    bannerView2->load();
    bannerView2->hide();
    RequestRewardBasedVideo(0);
    RequestInterstitial(0);
}

void PrimaryAds::onDestroy() {
    // Both pointers are null in a duplicate or after a start that stopped early, hence the tests.
    if (interstitial) interstitial->destroy();
    if (rewardBasedVideo) rewardBasedVideo->destroy();
}

// Replaces the current interstitial with a new one for the given tier. Each object's failure
// callback remembers its own tier and requests the next: failures at 0 and 1 lead to 1 and 2, and
// a failure at 2 ends the walk because 2 < 2 is false.
void PrimaryAds::RequestInterstitial(int tier) {
    if (!sdk_) return;
    if (interstitial) interstitial->destroy();
    const AdIds& u = ids();
    const std::string& unit = tier == 0   ? u.PrimaryInterstitialId
                              : tier == 1 ? u.PrimaryInterstitialId2
                                          : u.PrimaryInterstitialId3;
    interstitial = sdk_->createInterstitial(unit);
    const Handle<PrimaryAds> self(this);
    interstitial->onFailedToLoad = [self, tier](const std::string& error) {
        // Each failed tier records its own event, so a walk in which all three units fail gives
        // three.
        adEvent("FailedShow", "interstitial", "primary", error);
        if (self && tier < 2) self->RequestInterstitial(tier + 1);
    };
    interstitial->onOpening = [](const std::string& text) {
        adEvent("Show", "interstitial", "primary", text);
    };
    // Comes last, with the handlers already in place, so that an outcome reported at once still
    // finds them.
    interstitial->load();
}

// Walks down the tiers as RequestInterstitial does, but a failed load records no event here.
// ShowRewardBasedVideo records FailedShow instead, when a video is asked for and none is loaded.
void PrimaryAds::RequestRewardBasedVideo(int tier) {
    if (!sdk_) return;
    const AdIds& u = ids();
    const std::string& unit = tier == 0   ? u.PrimaryRewardedVideoId
                              : tier == 1 ? u.PrimaryRewardedVideoId2
                                          : u.PrimaryRewardedVideoId3;
    // The previous object is not destroyed: an ad of it on screen keeps its events anyway.
    rewardBasedVideo = sdk_->createRewarded(unit);
    const Handle<PrimaryAds> self(this);
    rewardBasedVideo->onFailedToLoad = [self, tier](const std::string&) {
        if (self && tier < 2) self->RequestRewardBasedVideo(tier + 1);
    };
    // Earned and closed belong to one show: a close without the reward is the unpaid step.
    auto earned = std::make_shared<bool>(false);
    // Shared by the two callbacks below and made anew for each request, so a reward earned in one
    // video cannot count for the next. Earned then closed runs paid alone; closed without earned
    // runs unpaid.
    rewardBasedVideo->onUserEarnedReward = [earned] {
        *earned = true;
        adReward::paid();
        adEvent("RewardReceived", "rewarded video", "primary", "");
    };
    rewardBasedVideo->onClosed = [earned] {
        if (!*earned) adReward::unpaid();
    };
    rewardBasedVideo->load();
}

bool PrimaryAds::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        RequestInterstitial(0);
        return true;
    }
    // A call made while a load is still under way also lands here, and replaces that object with a
    // fresh request from tier 0.
    RequestInterstitial(0);
    return false;
}

bool PrimaryAds::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        RequestRewardBasedVideo(0);
        return true;
    }
    // This path takes no reward step, unlike SecondaryRewarded::ShowAd without an SDK, so the
    // false result is what tells the caller that no reward will follow.
    RequestRewardBasedVideo(0);
    adEvent("FailedShow", "rewarded video", "primary", "<AD_PLACEMENT_OR_UNIT_ID>");
    return false;
}

void PrimaryAds::showBanner(BannerPosition position) {
    if (!bannerView) return;
    // Moved before it is shown, so the banner does not appear at its old place first.
    bannerView->setPosition(position);
    bannerView->show();
}
void PrimaryAds::ShowBanner_Top() {
    showBanner(BannerPosition::Top);
}
void PrimaryAds::ShowBanner_Bottom() {
    showBanner(BannerPosition::Bottom);
}
void PrimaryAds::ShowBanner_TopLeft() {
    showBanner(BannerPosition::TopLeft);
}
void PrimaryAds::ShowBanner_TopRight() {
    showBanner(BannerPosition::TopRight);
}
void PrimaryAds::ShowBanner_BottomLeft() {
    showBanner(BannerPosition::BottomLeft);
}
void PrimaryAds::ShowBanner_BottomRight() {
    showBanner(BannerPosition::BottomRight);
}
void PrimaryAds::ShowBanner_Center() {
    showBanner(BannerPosition::Center);
}
void PrimaryAds::HideBanner() {
    if (bannerView) bannerView->hide();
}
void PrimaryAds::ShowSquareBanner() {
    if (!bannerView2) return;
    // Created at the bottom centre, the square banner gets its corner position here at each show.
    bannerView2->setPosition(BannerPosition::BottomRight);
    bannerView2->show();
}
void PrimaryAds::HideSquareBanner() {
    if (bannerView2) bannerView2->hide();
}

// [SECTION] SecondaryAds and its listeners

void SecondaryInterstitial::LoadAd() {
    AdSdk* sdk = sdkOf(engine());
    if (!sdk) return;
    const std::string& placement = ids().SecondaryInterstitialID;
    SecondaryLoadListener l;
    l.onLoaded = [](const std::string& p) { adEvent("Loaded", "interstitial", "Secondary", p); };
    sdk->secondaryLoad(placement, std::move(l));
    // Recorded for each call that reaches the SDK. Of the load's outcomes only success is
    // reported, through onLoaded above.
    adEvent("Request", "interstitial", "Secondary", placement);
}

void SecondaryInterstitial::ShowAd() {
    AdSdk* sdk = sdkOf(engine());
    if (!sdk) return;
    SecondaryShowListener l;
    l.onShowFailure = [](const std::string& p, const std::string&) {
        adEvent("FailedShow", "interstitial", "Secondary", p);
    };
    l.onShowStart = [](const std::string& p) { adEvent("Show", "interstitial", "Secondary", p); };
    sdk->secondaryShow(ids().SecondaryInterstitialID, AdFormat::Interstitial, std::move(l));
    // Requested straight away, whether or not the show succeeds; SecondaryRewarded waits for
    // onShowComplete instead.
    LoadAd();
}

void SecondaryRewarded::LoadAd() {
    // The empty listener means that a rewarded load leaves no event, neither Request nor Loaded.
    if (AdSdk* sdk = sdkOf(engine())) sdk->secondaryLoad(ids().SecondaryRewardedID, {});
}

// Each outcome handled here takes one reward step. A missing SDK, a failed show, and a completion
// with another state or placement take unpaid; only Completed for the rewarded placement takes
// paid.
void SecondaryRewarded::ShowAd() {
    AdSdk* sdk = sdkOf(engine());
    if (!sdk) {
        adReward::unpaid();
        return;
    }
    // Needed for the reload only: the reward step and its event run even if this component is gone
    // by then.
    const Handle<SecondaryRewarded> self(this);
    SecondaryShowListener l;
    l.onShowFailure = [](const std::string& p, const std::string&) {
        adEvent("FailedShow", "rewarded video", "Secondary", p);
        adReward::unpaid();
    };
    l.onShowStart = [](const std::string& p) { adEvent("Show", "rewarded video", "Secondary", p); };
    l.onShowComplete = [self](const std::string& p, ShowCompletion state) {
        if (p == ids().SecondaryRewardedID && state == ShowCompletion::Completed) {
            adReward::paid();
            adEvent("RewardReceived", "rewarded video", "Secondary", p);
        } else {
            adReward::unpaid();
        }
        // Reloaded after every show: a skipped one would otherwise leave it empty.
        if (self) self->LoadAd();
    };
    sdk->secondaryShow(ids().SecondaryRewardedID, AdFormat::RewardedVideo, std::move(l));
}

void SecondaryAds::awake() {
    if (!instance) instance = this;
}

void SecondaryAds::start() {
    if (!ids().unitsRead) {
        Log::warning("SecondaryAds: no ad units; no secondary ads");
        return;
    }
    AdSdk* sdk = sdkOf(engine());
    if (!sdk) {
        Log::warning("SecondaryAds: no ad SDK in this run; no secondary ads");
        return;
    }
    const bool supported = sdk->secondaryIsSupported() && device().isPhonePlatform();
    if (!supported && !sdk->secondaryIsInitialized()) {
        Log::info("SecondaryAds: the " + device().platformName() + " platform has no ads");
        return;
    }
    const AdsLinker* linker = AdsLinker::instance.get();
    // Test mode is the default: with no linker or no AdManager this is true, and live ads need an
    // AdManager whose isTestAds is false.
    const bool testAds = linker && linker->AdManager ? linker->AdManager->isTestAds : true;
    const Handle<SecondaryAds> self(this);
    // The first loads wait for the SDK's initialisation callback. The two listeners are read at
    // that moment, not captured, so either may be unset.
    sdk->secondaryInitialize(ids().SecondaryGameID, testAds, true, [self](const std::string&) {
        if (!self) return;
        if (self->RewardedADs) self->RewardedADs->LoadAd();
        if (self->InterstitialAds) self->InterstitialAds->LoadAd();
    });
}

bool SecondaryAds::ShowInterstitial() {
    if (InterstitialAds) InterstitialAds->ShowAd();
    return true;
}

bool SecondaryAds::ShowRewarded() {
    if (RewardedADs)
        RewardedADs->ShowAd();
    else
        adReward::unpaid();
    return true;
}

} // namespace kb
