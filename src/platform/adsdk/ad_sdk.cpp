/*
 * Simulates two ad networks with timed loads, random load failures and one full-screen ad at a
 * time. Requests from both networks wait in pending_ until frameStart, through advance, moves now_
 * past their due time and reports the result to their callbacks. A successful load allows one
 * show, which fills shown_; advance then runs its countdown, and endShown clears it and reports
 * the close. Callbacks may call back into the SDK, so state is updated or moved out before they
 * run.
 */
#include "adsdk/ad_sdk.h"

#include "core/clock.h"
#include "core/log.h"

#include <algorithm>
#include <cmath>

namespace kb {

// A rate given for the unit replaces the network's general rate entirely; the two are not
// combined.
double AdNetworkSettings::failureRateOf(std::string_view unit) const {
    auto it = unitFailureRates.find(unit);
    return it == unitFailureRates.end() ? failureRate : it->second;
}

int adCountdownSeconds(AdFormat format) {
    return format == AdFormat::Interstitial ? 5 : 15;
}

std::string_view bannerPositionName(BannerPosition position) {
    switch (position) {
    case BannerPosition::Top:
        return "Top";
    case BannerPosition::Bottom:
        return "Bottom";
    case BannerPosition::TopLeft:
        return "TopLeft";
    case BannerPosition::TopRight:
        return "TopRight";
    case BannerPosition::BottomLeft:
        return "BottomLeft";
    case BannerPosition::BottomRight:
        return "BottomRight";
    case BannerPosition::Center:
        return "Center";
    }
    // Reached only by a value that none of the cases names.
    return "Bottom";
}

// [SECTION] Primary network objects

void PrimaryAd::load() {
    // A call during a running load is dropped, so there is one pending load per ad object. Loading
    // again after a finished load discards the ready ad until the new result arrives.
    if (loading_ || destroyed_) return;
    loading_ = true;
    loaded_ = false;
    // The pending load holds only a weak reference, so it does not keep a dropped ad alive. The ad
    // must be owned by a shared_ptr, as the create functions arrange, or its result is lost.
    std::weak_ptr<PrimaryAd> self = weak_from_this();
    sdk_->startLoad(AdSdk::Primary, unit_, [self](const std::string& error) {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        // Both flags are settled before the events run, so a failure handler can call load again
        // straight away.
        ad->loading_ = false;
        ad->loaded_ = error.empty();
        if (error.empty()) {
            if (ad->onLoaded) ad->onLoaded();
        } else if (ad->onFailedToLoad) {
            ad->onFailedToLoad(error);
        }
    });
}

void PrimaryBanner::tap() {
    if (onScreen() && onOpening) onOpening(unit_);
}

bool PrimaryFullScreenAd::isLoaded() const {
    // An ad on screen from either network makes this false for the moment. loaded_ itself is kept,
    // so the ad is ready again once the screen is free.
    return loaded_ && !destroyed_ && !sdk_->shown();
}

bool PrimaryFullScreenAd::show() {
    if (!isLoaded()) return false;
    loaded_ = false;
    ShownAd ad;
    ad.format = format_;
    ad.network = "primary";
    ad.unit = unit_;
    if (format_ == AdFormat::RewardedVideo)
        ad.onCountdownDone = static_cast<PrimaryRewarded*>(this)->onUserEarnedReward;
    // The shown ad works with copies of the handlers, so destroying this object while it is on
    // screen does not cancel its close event. Primary handlers are not told whether the countdown
    // finished.
    std::function<void()> closed = onClosed;
    ad.onClosed = [closed](bool) {
        if (closed) closed();
    };
    // Copied before show, because onScreenChanged runs inside it and may destroy this ad's
    // handlers.
    std::function<void(const std::string&)> opening = onOpening;
    sdk_->show(std::move(ad));
    if (opening) opening(unit_);
    return true;
}

// A load still pending finishes without an event, and destroyed_ blocks later loads and shows. An
// ad already on screen stays there.
void PrimaryFullScreenAd::destroy() {
    destroyed_ = true;
    loaded_ = loading_ = false;
    onLoaded = nullptr;
    onFailedToLoad = nullptr;
    onOpening = nullptr;
    onClosed = nullptr;
    if (format_ == AdFormat::RewardedVideo)
        static_cast<PrimaryRewarded*>(this)->onUserEarnedReward = nullptr;
}

// [SECTION] The SDK

AdSdk::AdSdk(AdSdkSettings settings, std::uint64_t seed)
    : settings_(std::move(settings)),
      // Each network has a stream of its own, apart from the game's generator.
      generators_{std::mt19937_64(seed ^ 0x9e3779b97f4a7c15ull),
                  std::mt19937_64(seed ^ 0xc2b2ae3d27d4eb4full)} {}

AdSdk::~AdSdk() = default;

void AdSdk::primaryInitialize() {
    primaryInitialized_ = true;
    Log::info("adsdk: primary network initialised");
}

std::shared_ptr<PrimaryBanner> AdSdk::createBanner(std::string unit, BannerSize size,
                                                   BannerPosition position) {
    auto banner = std::make_shared<PrimaryBanner>(*this, std::move(unit), size, position);
    // The list holds weak references and the caller owns the banner. Dropping expired entries on
    // each creation keeps the list from growing.
    std::erase_if(banners_, [](const auto& b) { return b.expired(); });
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<PrimaryInterstitial> AdSdk::createInterstitial(std::string unit) {
    return std::make_shared<PrimaryInterstitial>(*this, std::move(unit));
}

std::shared_ptr<PrimaryRewarded> AdSdk::createRewarded(std::string unit) {
    return std::make_shared<PrimaryRewarded>(*this, std::move(unit));
}

std::vector<std::shared_ptr<PrimaryBanner>> AdSdk::banners() const {
    std::vector<std::shared_ptr<PrimaryBanner>> alive;
    for (const auto& b : banners_)
        if (auto banner = b.lock()) alive.push_back(std::move(banner));
    return alive;
}

std::shared_ptr<PrimaryBanner> AdSdk::bannerOfSize(BannerSize size) const {
    // Searches from the newest banner back, so of two living banners of the same size the later
    // one is returned.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (auto banner = it->lock(); banner && banner->size() == size) return banner;
    return nullptr;
}

void AdSdk::secondaryInitialize(std::string gameId, bool testMode, bool perPlacementLoading,
                                std::function<void(const std::string& error)> onComplete) {
    (void)perPlacementLoading; // the simulation loads per placement anyway
    secondaryTestMode_ = testMode;
    Log::info("adsdk: secondary network initialising game " + gameId +
              (testMode ? " (test mode)" : ""));
    // Initialisation takes a load's time and never fails.
    pending_.push_back({now_ + settings_.secondary.loadSeconds, nextOrder_++, Secondary, "",
                        [this, onComplete = std::move(onComplete)](const std::string&) {
                            // Until this runs, secondary loads and shows are refused with
                            // NOT_INITIALIZED.
                            secondaryInitialized_ = true;
                            if (onComplete) onComplete("");
                        }});
}

void AdSdk::secondaryLoad(std::string placement, SecondaryLoadListener listener) {
    if (!secondaryInitialized_) {
        // This failure is reported inside the call itself, whereas results of started loads arrive
        // later, from advance.
        if (listener.onFailedToLoad) listener.onFailedToLoad(placement, "NOT_INITIALIZED");
        return;
    }
    secondaryLoaded_[placement] = false;
    // Unlike primary loads, repeated requests for a placement are not merged: each has its own
    // pending entry and listener, and the latest result decides the flag.
    startLoad(Secondary, placement,
              [this, placement, listener = std::move(listener)](const std::string& error) {
                  secondaryLoaded_[placement] = error.empty();
                  if (error.empty()) {
                      if (listener.onLoaded) listener.onLoaded(placement);
                  } else if (listener.onFailedToLoad) {
                      listener.onFailedToLoad(placement, error);
                  }
              });
}

bool AdSdk::secondaryIsLoaded(std::string_view placement) const {
    auto it = secondaryLoaded_.find(placement);
    return it != secondaryLoaded_.end() && it->second;
}

void AdSdk::secondaryShow(std::string placement, AdFormat format, SecondaryShowListener listener) {
    // The first matching fault is reported. A refused show leaves the loaded flag alone, so a
    // placement turned away with ALREADY_SHOWING can be shown later.
    const char* fault = !secondaryInitialized_          ? "NOT_INITIALIZED"
                        : shown_                        ? "ALREADY_SHOWING"
                        : !secondaryIsLoaded(placement) ? "NOT_READY"
                                                        : nullptr;
    if (fault) {
        Log::info("adsdk: secondary show of " + placement + " failed: " + fault);
        if (listener.onShowFailure) listener.onShowFailure(placement, fault);
        return;
    }
    secondaryLoaded_[placement] = false;
    ShownAd ad;
    ad.network = "Secondary";
    ad.unit = placement;
    ad.format = format;
    ad.onClick = [listener, placement] {
        if (listener.onShowClick) listener.onShowClick(placement);
    };
    // A rewarded video closed with 4 s left reports Skipped; closed after its countdown it reports
    // Completed.
    ad.onClosed = [listener, placement](bool countdownDone) {
        if (listener.onShowComplete)
            listener.onShowComplete(placement, countdownDone ? ShowCompletion::Completed
                                                             : ShowCompletion::Skipped);
    };
    show(std::move(ad));
    if (listener.onShowStart) listener.onShowStart(placement);
}

int AdSdk::countdownLeft() const {
    if (!shown_) return 0;
    // Rounds up, so 4.2 s left reads 5. Taking off the epsilon first keeps rounding noise just
    // above 4 from reading 5 as well.
    return int(std::ceil(std::max(0.0, shown_->secondsLeft) - kTimeEpsilon));
}

void AdSdk::closeShown() {
    // Closing early is allowed; the flag passed on tells the close event whether the countdown had
    // run out.
    if (shown_) endShown(shown_->countdownDone);
}

void AdSdk::clickShown() {
    // The ad stays on screen after a click. Primary ads set no click handler, so a click on them
    // does nothing.
    if (shown_ && shown_->onClick) shown_->onClick();
}

// The caller must have checked that nothing is on screen. Another ad in shown_ would be
// overwritten without its close event.
void AdSdk::show(ShownAd ad) {
    ad.secondsLeft = adCountdownSeconds(ad.format);
    Log::info("adsdk: " + ad.network + " " +
              (ad.format == AdFormat::Interstitial ? "interstitial " : "rewarded video ") +
              ad.unit + " on screen");
    shown_ = std::move(ad);
    if (onScreenChanged) onScreenChanged();
}

void AdSdk::endShown(bool countdownDone) {
    // Taken off first: its close event may show the next ad.
    ShownAd ad = std::move(*shown_);
    shown_.reset();
    Log::info("adsdk: " + ad.network + " ad " + ad.unit + " closed");
    if (onScreenChanged) onScreenChanged();
    if (ad.onClosed) ad.onClosed(countdownDone);
}

void AdSdk::startLoad(Network network, std::string unit,
                      std::function<void(const std::string& error)> done) {
    const AdNetworkSettings& s = network == Primary ? settings_.primary : settings_.secondary;
    pending_.push_back(
        {now_ + s.loadSeconds, nextOrder_++, network, std::move(unit), std::move(done)});
}

bool AdSdk::drawFailure(Network network, std::string_view unit) {
    const AdNetworkSettings& s = network == Primary ? settings_.primary : settings_.secondary;
    // Each network draws from its own generator, so loads on one do not shift the other's results.
    // The draw lies in [0, 1), so a rate of 0 never fails and a rate of 1 always does.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(generators_[network]);
    return draw < s.failureRateOf(unit);
}

void AdSdk::advance(double unscaledNow) {
    // A clock that steps back gives a step of 0 and leaves now_ where it was, so countdowns never
    // grow.
    const double step = std::max(0.0, unscaledNow - now_);
    now_ = std::max(now_, unscaledNow);
    // Due loads in the order they were started; a load started by an event of this pass
    // waits for its own due time.
    while (true) {
        // The list is searched anew each round, since a callback may add loads and invalidate
        // iterators. Earliest due time wins and start order breaks ties: loads 5, 6 and 7 due at
        // 2.0, 1.5 and 1.5 s finish as 6, 7, 5.
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->due <= now_ + kTimeEpsilon && (due == pending_.end() || it->due < due->due ||
                                                   (it->due == due->due && it->order < due->order)))
                due = it;
        if (due == pending_.end()) break;
        // Taken out of the list before its callback runs, so the callback can start new loads
        // freely.
        PendingLoad load = std::move(*due);
        pending_.erase(due);
        const bool initialisation = load.unit.empty();
        // Initialisation skips the draw altogether, so it does not use up a number from the
        // network's stream.
        const bool failed = !initialisation && drawFailure(load.network, load.unit);
        if (failed)
            Log::info(std::string("adsdk: ") + (load.network == Primary ? "primary" : "secondary") +
                      " load of " + load.unit + " failed");
        if (load.done) load.done(failed ? "No fill" : "");
    }
    // Once its countdown is done, a rewarded video waits here until closeShown is called.
    if (!shown_ || shown_->countdownDone) return;
    shown_->secondsLeft -= step;
    if (shown_->secondsLeft > kTimeEpsilon) return;
    shown_->secondsLeft = 0;
    shown_->countdownDone = true;
    if (shown_->onCountdownDone) {
        auto earned = shown_->onCountdownDone; // the event may close the ad
        earned();
    }
    // Checked again because the reward event may have closed the ad or shown another. A newly
    // shown ad has countdownDone false, so it is not closed in its place.
    if (shown_ && shown_->format == AdFormat::Interstitial && shown_->countdownDone) endShown(true);
}

void AdSdk::frameStart() {
    // Uses unscaled time, so loads and countdowns keep their pace when the game is slowed.
    if (Engine* engine = Engine::current()) advance(engine->clock().unscaledTime);
}

} // namespace kb
