#pragma once
// The ad SDK of the desktop edition: the two ad networks the game shows ads of, simulated
// in-process. The primary network serves banners, interstitials and rewarded videos from
// ad units; the secondary network serves placements after an initialisation. Both load
// an ad in `loadSeconds` and fail a load at `failureRate` (per ad unit if the settings
// name it), drawn from their own generators seeded from the run's seed, so the game's
// generator never shifts. Loads and the countdown of an ad on screen run on the unscaled
// clock: the pause stops game time when it asks for an ad.
//
// One full-screen ad is on screen at a time. While one is up the primary network's ads
// report not loaded and a secondary show fails. An ad on screen keeps the events it was
// shown with until it closes, even when its object was destroyed or replaced meanwhile.
// An interstitial closes by itself when its countdown reaches 0; a rewarded video stays
// up until Close (a countdown that reached 0 earned the reward).
//
// Main thread only; the SDK outlives the objects it made. Events are called from the frame's start
// (loads, countdown) or from the call that caused them (show, close, tap).
//
// [SECTION] Settings
// [SECTION] The screen
// [SECTION] Primary network objects
// [SECTION] Secondary network listeners
// [SECTION] The SDK

#include "core/engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

// [SECTION] Settings

struct AdNetworkSettings {
    explicit AdNetworkSettings(double loadSeconds_ = 1) : loadSeconds(loadSeconds_) {}
    double loadSeconds;     // unscaled seconds a load takes
    double failureRate = 0; // 0 to 1: the share of loads that fail
    // Ad units (or placements) with a failure rate of their own.
    std::map<std::string, double, std::less<>> unitFailureRates;
    double failureRateOf(std::string_view unit) const;
};

struct AdSdkSettings {
    AdNetworkSettings primary{1.0};
    AdNetworkSettings secondary{2.0};
};

// [SECTION] The screen

enum class AdFormat { Interstitial, RewardedVideo };
// Whole seconds a full-screen ad counts down: interstitial 5, rewarded video 15.
int adCountdownSeconds(AdFormat format);

// The full-screen ad on screen. Its events were copied from the ad when it was shown.
struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    std::string network; // "primary" or "Secondary"
    std::string unit;    // ad unit or placement
    double secondsLeft = 0;
    bool countdownDone = false;
    std::function<void()> onCountdownDone;
    std::function<void()> onClick;
    std::function<void(bool countdownDone)> onClosed;
};

// [SECTION] Primary network objects

class AdSdk;

enum class BannerSize { Banner, MediumRectangle };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view bannerPositionName(BannerPosition position);

// What the primary objects share: the unit, a load, and the events of a load.
class PrimaryAd : public std::enable_shared_from_this<PrimaryAd> {
public:
    virtual ~PrimaryAd() = default;
    const std::string& unit() const { return unit_; }
    // Starts a load (a second one while loading is ignored); the events come later.
    void load();
    bool isLoading() const { return loading_; }

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void(const std::string& text)> onOpening;
    std::function<void()> onClosed;

protected:
    PrimaryAd(AdSdk& sdk, std::string unit) : sdk_(&sdk), unit_(std::move(unit)) {}
    friend class AdSdk;
    AdSdk* sdk_;
    std::string unit_;
    bool loading_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
};

class PrimaryBanner : public PrimaryAd {
public:
    PrimaryBanner(AdSdk& sdk, std::string unit, BannerSize size, BannerPosition position)
        : PrimaryAd(sdk, std::move(unit)), size_(size), position_(position) {}
    BannerSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    void setPosition(BannerPosition position) { position_ = position; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    // Visible and loaded: drawn and tappable.
    bool onScreen() const { return visible_ && loaded_; }
    // The player tapped it: an opening.
    void tap();

private:
    BannerSize size_;
    BannerPosition position_;
    bool visible_ = false;
};

class PrimaryFullScreenAd : public PrimaryAd {
public:
    // Loaded, and no other full-screen ad on screen.
    bool isLoaded() const;
    // Shows a loaded ad (and returns true); otherwise false and nothing happens.
    bool show();
    // Drops the object's events; an ad of it already on screen keeps its own copy.
    void destroy();

protected:
    PrimaryFullScreenAd(AdSdk& sdk, std::string unit, AdFormat format)
        : PrimaryAd(sdk, std::move(unit)), format_(format) {}
    AdFormat format_;
};

class PrimaryInterstitial : public PrimaryFullScreenAd {
public:
    PrimaryInterstitial(AdSdk& sdk, std::string unit)
        : PrimaryFullScreenAd(sdk, std::move(unit), AdFormat::Interstitial) {}
};

class PrimaryRewarded : public PrimaryFullScreenAd {
public:
    PrimaryRewarded(AdSdk& sdk, std::string unit)
        : PrimaryFullScreenAd(sdk, std::move(unit), AdFormat::RewardedVideo) {}
    // The countdown reached 0 on screen.
    std::function<void()> onUserEarnedReward;
};

// [SECTION] Secondary network listeners

enum class ShowCompletion { Skipped, Completed, Unknown };

struct SecondaryLoadListener {
    std::function<void(const std::string& placement)> onLoaded;
    std::function<void(const std::string& placement, const std::string& error)> onFailedToLoad;
};

struct SecondaryShowListener {
    std::function<void(const std::string& placement, const std::string& error)> onShowFailure;
    std::function<void(const std::string& placement)> onShowStart;
    std::function<void(const std::string& placement)> onShowClick;
    std::function<void(const std::string& placement, ShowCompletion state)> onShowComplete;
};

// [SECTION] The SDK

class AdSdk : public EngineSystem {
public:
    AdSdk(AdSdkSettings settings, std::uint64_t seed);
    ~AdSdk() override;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    const AdSdkSettings& settings() const { return settings_; }

    // Primary network.
    void primaryInitialize();
    bool primaryInitialized() const { return primaryInitialized_; }
    std::shared_ptr<PrimaryBanner> createBanner(std::string unit, BannerSize size,
                                                BannerPosition position);
    std::shared_ptr<PrimaryInterstitial> createInterstitial(std::string unit);
    std::shared_ptr<PrimaryRewarded> createRewarded(std::string unit);
    // The banners still alive, in creation order (drawn and hit-tested by the overlay).
    std::vector<std::shared_ptr<PrimaryBanner>> banners() const;

    // Secondary network.
    bool secondaryIsSupported() const { return true; }
    bool secondaryIsInitialized() const { return secondaryInitialized_; }
    bool secondaryTestMode() const { return secondaryTestMode_; }
    // Completes after the network's load time; `onComplete` gets an empty error on success.
    void secondaryInitialize(std::string gameId, bool testMode, bool perPlacementLoading,
                             std::function<void(const std::string& error)> onComplete);
    void secondaryLoad(std::string placement, SecondaryLoadListener listener);
    bool secondaryIsLoaded(std::string_view placement) const;
    // The placement's kind is set up at the network; here the caller names it.
    void secondaryShow(std::string placement, AdFormat format, SecondaryShowListener listener);

    // The full-screen ad on screen, or null.
    const ShownAd* shown() const { return shown_ ? &*shown_ : nullptr; }
    // Whole seconds left on its countdown (0 when none is up).
    int countdownLeft() const;
    // The player's Close: ends the ad on screen (nothing when none is up).
    void closeShown();
    // The player tapped the ad on screen.
    void clickShown();
    // Called when a full-screen ad goes up or closes (the overlay raises or drops itself
    // at once, within the call that showed the ad).
    std::function<void()> onScreenChanged;
    // The newest banner of this size still alive, or null (no allocation).
    std::shared_ptr<PrimaryBanner> bannerOfSize(BannerSize size) const;

    // Runs due loads and the countdown up to this unscaled time. The frame loop calls it
    // through frameStart() with the engine's unscaled clock; tests call it directly.
    void advance(double unscaledNow);
    void frameStart() override;

    // Loads started and not finished yet.
    std::size_t pendingLoads() const { return pending_.size(); }

private:
    friend class PrimaryAd;
    friend class PrimaryFullScreenAd;
    enum Network { Primary, Secondary };
    struct PendingLoad {
        double due;
        std::uint64_t order;
        Network network;
        std::string unit;
        std::function<void(const std::string& error)> done; // empty error: loaded
    };
    void startLoad(Network network, std::string unit,
                   std::function<void(const std::string& error)> done);
    bool drawFailure(Network network, std::string_view unit);
    void show(ShownAd ad);
    void endShown(bool countdownDone);

    AdSdkSettings settings_;
    std::mt19937_64 generators_[2];
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<PendingLoad> pending_;
    std::vector<std::weak_ptr<PrimaryBanner>> banners_;
    std::map<std::string, bool, std::less<>> secondaryLoaded_;
    std::optional<ShownAd> shown_;
    bool primaryInitialized_ = false;
    bool secondaryInitialized_ = false;
    bool secondaryTestMode_ = false;
};

} // namespace kb
