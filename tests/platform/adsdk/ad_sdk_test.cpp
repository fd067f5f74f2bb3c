// The simulated ad networks: loads take their time on the unscaled clock and fail at the
// configured rates from a stream of their own; one full-screen ad is up at a time, counts
// down, and keeps the events it was shown with until it closes.

#include "adsdk/ad_sdk.h"
#include "core/core.h"

#include <gtest/gtest.h>

using namespace kb;

namespace {

struct Loads {
    int loaded = 0, failed = 0;
    std::string lastError;
    void watch(PrimaryAd& ad) {
        ad.onLoaded = [this] { ++loaded; };
        ad.onFailedToLoad = [this](const std::string& e) {
            ++failed;
            lastError = e;
        };
    }
};

TEST(AdSdk, LoadsTakeTheirNetworksTimeAndFailAtTheirRates) {
    AdSdkSettings settings;
    settings.primary.unitFailureRates["bad"] = 1;
    AdSdk sdk(settings, 7);
    auto good = sdk.createInterstitial("good");
    auto bad = sdk.createInterstitial("bad");
    Loads g, b;
    g.watch(*good);
    b.watch(*bad);
    good->load();
    bad->load();
    sdk.advance(0.99);
    EXPECT_EQ(g.loaded + b.failed, 0) << "a primary load takes 1 s";
    sdk.advance(1.0);
    EXPECT_EQ(g.loaded, 1);
    EXPECT_TRUE(good->isLoaded());
    EXPECT_EQ(b.failed, 1);
    EXPECT_FALSE(bad->isLoaded());
    EXPECT_EQ(b.lastError, "No fill");

    // The secondary network: initialisation and loads take 2 s each.
    int initialised = 0;
    sdk.secondaryInitialize("game", true, true, [&](const std::string& e) {
        EXPECT_EQ(e, "");
        ++initialised;
    });
    sdk.advance(2.5);
    EXPECT_EQ(initialised, 0);
    sdk.advance(3.0);
    ASSERT_TRUE(sdk.secondaryIsInitialized());
    EXPECT_TRUE(sdk.secondaryTestMode());
    sdk.secondaryLoad("Inter", {});
    sdk.advance(4.9);
    EXPECT_FALSE(sdk.secondaryIsLoaded("Inter"));
    sdk.advance(5.0);
    EXPECT_TRUE(sdk.secondaryIsLoaded("Inter"));
}

// A failure rate between 0 and 1 draws from the network's own generator: the same seed
// gives the same loads whatever the game's generator does, another seed other loads.
TEST(AdSdk, FailuresFollowTheSeedAndNotTheGamesGenerator) {
    auto pattern = [](std::uint64_t seed, bool drawFromGame) {
        Engine engine(seed);
        AdSdkSettings settings;
        settings.primary.failureRate = 0.5;
        AdSdk sdk(settings, seed);
        std::string outcome;
        auto ad = sdk.createRewarded("unit");
        ad->onLoaded = [&] { outcome += 'L'; };
        ad->onFailedToLoad = [&](const std::string&) { outcome += 'F'; };
        for (int i = 0; i < 32; ++i) {
            if (drawFromGame) engine.random().value();
            ad->load();
            sdk.advance(i + 1.0);
            ad->destroy(); // the next object starts clean
            ad = sdk.createRewarded("unit");
            ad->onLoaded = [&] { outcome += 'L'; };
            ad->onFailedToLoad = [&](const std::string&) { outcome += 'F'; };
        }
        return outcome;
    };
    const std::string a = pattern(3, false);
    EXPECT_NE(a.find('L'), std::string::npos);
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_EQ(pattern(3, true), a);
    EXPECT_NE(pattern(4, false), a);
}

struct ShownFixture : ::testing::Test {
    LogCapture log;
    AdSdk sdk{AdSdkSettings{}, 1};
    std::vector<std::string> events;
    double now = 0;
    void to(double t) {
        now = t;
        sdk.advance(t);
    }
    std::shared_ptr<PrimaryRewarded> loadedRewarded() {
        auto ad = sdk.createRewarded("video");
        ad->onOpening = [this](const std::string& t) { events.push_back("open " + t); };
        ad->onUserEarnedReward = [this] { events.push_back("earned"); };
        ad->onClosed = [this] { events.push_back("closed"); };
        ad->load();
        to(now + 1);
        return ad;
    }
    void initSecondary(std::initializer_list<const char*> placements) {
        sdk.secondaryInitialize("game", false, true, {});
        to(now + 2);
        for (const char* p : placements)
            sdk.secondaryLoad(p, {});
        to(now + 2);
    }
    SecondaryShowListener listener() {
        SecondaryShowListener l;
        l.onShowFailure = [this](const std::string& p, const std::string& e) {
            events.push_back("failure " + p + " " + e);
        };
        l.onShowStart = [this](const std::string& p) { events.push_back("start " + p); };
        l.onShowComplete = [this](const std::string& p, ShowCompletion c) {
            events.push_back("complete " + p +
                             (c == ShowCompletion::Completed ? " completed" : " skipped"));
        };
        return l;
    }
};

// An interstitial counts 5 whole seconds and closes by itself; while it is up no other
// full-screen ad is loaded and a secondary show fails.
TEST_F(ShownFixture, OneFullScreenAdAtATimeAndTheInterstitialClosesAfterItsCountdown) {
    initSecondary({"Inter"});
    auto first = sdk.createInterstitial("i1");
    auto second = sdk.createInterstitial("i2");
    first->onClosed = [this] { events.push_back("closed i1"); };
    first->load();
    second->load();
    to(now + 1);
    ASSERT_TRUE(first->show());
    EXPECT_FALSE(first->show()) << "an ad is shown once";
    EXPECT_FALSE(second->isLoaded());
    EXPECT_FALSE(second->show());
    sdk.secondaryShow("Inter", AdFormat::Interstitial, listener());
    EXPECT_EQ(events, std::vector<std::string>{"failure Inter ALREADY_SHOWING"});
    EXPECT_EQ(sdk.countdownLeft(), 5);
    to(now + 0.5);
    EXPECT_EQ(sdk.countdownLeft(), 5);
    to(now + 4.0);
    EXPECT_EQ(sdk.countdownLeft(), 1);
    to(now + 0.5);
    EXPECT_EQ(sdk.shown(), nullptr);
    EXPECT_EQ(events.back(), "closed i1");
    EXPECT_TRUE(second->isLoaded()) << "loaded all along, free again once the screen is";
}

// A rewarded video earns at 0 and stays up until Close; an object destroyed or replaced
// while its ad is up does not lose the ad's events.
TEST_F(ShownFixture, RewardedEarnsAtZeroAndKeepsItsEventsPastItsObject) {
    auto ad = loadedRewarded();
    ASSERT_TRUE(ad->show());
    ad->destroy();
    ad = sdk.createRewarded("video"); // the adapter's reload replaces it
    to(now + 14.9);
    EXPECT_EQ(sdk.countdownLeft(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"open video"});
    to(now + 0.1);
    EXPECT_EQ(sdk.countdownLeft(), 0);
    ASSERT_NE(sdk.shown(), nullptr) << "a rewarded video waits for Close";
    sdk.closeShown();
    EXPECT_EQ(events, (std::vector<std::string>{"open video", "earned", "closed"}));

    // Closed early: no reward.
    events.clear();
    auto early = loadedRewarded();
    ASSERT_TRUE(early->show());
    to(now + 3);
    sdk.closeShown();
    EXPECT_EQ(events, (std::vector<std::string>{"open video", "closed"}));
}

// The secondary network completes only a show whose countdown reached 0; a show of a
// placement not loaded fails through the listener; a show uses the loaded ad up.
TEST_F(ShownFixture, SecondaryShowsCompleteOnlyAfterTheCountdown) {
    initSecondary({"Rewarded"});
    sdk.secondaryShow("Rewarded", AdFormat::RewardedVideo, listener());
    EXPECT_EQ(sdk.countdownLeft(), 15);
    to(now + 5);
    sdk.closeShown();
    sdk.secondaryShow("Rewarded", AdFormat::RewardedVideo, listener());
    EXPECT_EQ(events, (std::vector<std::string>{"start Rewarded", "complete Rewarded skipped",
                                                "failure Rewarded NOT_READY"}));
    events.clear();
    sdk.secondaryLoad("Rewarded", {});
    to(now + 2);
    sdk.secondaryShow("Rewarded", AdFormat::RewardedVideo, listener());
    to(now + 15);
    sdk.closeShown();
    EXPECT_EQ(events, (std::vector<std::string>{"start Rewarded", "complete Rewarded completed"}));
}

// Banners load once, then only show, hide and move; a tap on one on screen is an opening.
TEST(AdSdk, BannersAreTappedOnlyWhileOnScreen) {
    AdSdk sdk(AdSdkSettings{}, 1);
    auto banner = sdk.createBanner("b", BannerSize::Banner, BannerPosition::Bottom);
    int openings = 0;
    banner->onOpening = [&](const std::string&) { ++openings; };
    banner->load();
    banner->show();
    banner->tap();
    EXPECT_EQ(openings, 0) << "not loaded yet";
    sdk.advance(1);
    banner->setPosition(BannerPosition::TopLeft);
    banner->tap();
    banner->hide();
    banner->tap();
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(sdk.banners().size(), 1u);
    banner.reset();
    EXPECT_TRUE(sdk.banners().empty());
}

} // namespace
