// The placement sequencer and the network adapters on the simulated networks: the
// rotation string's parsing, which network each request asks, the primary tiers, the
// secondary rewarded video's payment and reload, and the events of an empty show.

#include "ads/ad_adapters.h"
#include "ads/ad_ids.h"
#include "ads/ads_loader.h"
#include "ads/random_ads.h"
#include "ads/remote_values.h"
#include "adsdk/ad_sdk.h"
#include "analytics/analytics.h"
#include "core/core.h"
#include "device/device.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "support/data_copy.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

int count(const LogCapture& log, std::string_view needle) {
    int n = 0;
    for (auto at = log.text().find(needle); at != std::string::npos;
         at = log.text().find(needle, at + 1))
        ++n;
    return n;
}

struct SequencerFixture : ::testing::Test {
    LogCapture log;
    Analytics analytics{nullptr, {}};
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Device device{DeviceSettings{"Android"}};
    AdSdkSettings settings;
    std::unique_ptr<AdSdk> sdk;
    Engine engine;
    AdsLoader* loader = nullptr;
    PrimaryAds* primary = nullptr;
    bool withAdapters = true;
    int randomTime = -1000; // above -1000: a RandomAds timer with this RandomTime
    RandomAds* timer = nullptr;

    void load(std::string sequence = AdsLoader{}.DefaultAdsSequenceTemplete) {
        sdk = std::make_unique<AdSdk>(settings, 1);
        engine.addSystem(*sdk);
        engine.setService<AdSdk>(sdk.get());
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.setService<Analytics>(&analytics);
        engine.registerScene("Ads", [this, sequence](Scene& s) {
            GameObject& ads = s.createObject("AdsManager");
            ads.addComponent<AdIds>();
            if (withAdapters) {
                primary = &ads.addComponent<PrimaryAds>();
                auto& secondary = ads.addComponent<SecondaryAds>();
                secondary.InterstitialAds = &ads.addComponent<SecondaryInterstitial>();
                secondary.RewardedADs = &ads.addComponent<SecondaryRewarded>();
            }
            if (randomTime > -1000) {
                ads.addComponent<RemoteValues>().RandomTime = randomTime;
                timer = &ads.addComponent<RandomAds>();
            }
            loader = &s.createObject("AdsLoader", &ads).addComponent<AdsLoader>();
            loader->RemoteSettingSequence = sequence;
        });
        ASSERT_TRUE(engine.loadSceneNow("Ads"));
        frames(1);
    }
    // Frames of 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(0.1f);
    }
    void seconds(double s) { frames(int(s * 10 + 0.5)); }
    const ShownAd* shown() const { return sdk->shown(); }
    int events(std::string_view name) const {
        int n = 0;
        for (const std::string& e : analytics.eventNames())
            n += e == name;
        return n;
    }
    int eventsStarting(std::string_view prefix) const {
        int n = 0;
        for (const std::string& e : analytics.eventNames())
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(SequencerFixture, TheRotationStringFillsThePlacementsInOrder) {
    using Seq = AdsLoader::Sequence;
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += i ? ",3" : "3";
    struct Case {
        std::string text;
        Seq mainMenu, pauseMenu, resultScreen;
        bool error;
    };
    const Case cases[] = {
        {AdsLoader{}.DefaultAdsSequenceTemplete, {0, 1, 2, 3}, {1, 2, 0, 3}, {0, 2, 1, 3}, false},
        {"5,5,5,5", {5, 5, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"1,2,,3,4,4,4,4", {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"1,2,3,", {1, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {" +2 ,-1,\t3", {2, -1, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"99999999999,1", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {"1,+-2", {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {many, {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        AdsLoader a;
        a.RemoteSettingSequence = c.text;
        LogCapture parseLog;
        a.ParseSequences();
        EXPECT_EQ(a.MainMenuSequence, c.mainMenu);
        EXPECT_EQ(a.PauseMenuSequence, c.pauseMenu);
        EXPECT_EQ(a.GameOverStartSequence, c.resultScreen);
        EXPECT_EQ(parseLog.count(LogLevel::Error), c.error ? 1 : 0) << parseLog.text();
    }
    AdsLoader a;
    a.RemoteSettingSequence = many;
    a.ParseSequences();
    EXPECT_EQ(a.intSequence.size(), 10000u);
}

// With the default string five pause-menu requests use 1, 2, 0, 3, 1: all ask the primary
// network first; nothing loaded there, the secondary network shows instead.
TEST_F(SequencerFixture, EveryRequestAsksItsNetworkAndFallsBackToTheSecondary) {
    load();
    loader->setEnabled(true);
    seconds(2.5); // both networks loaded and initialised, the secondary's placements not yet
    seconds(2);
    EXPECT_EQ(loader->PauseMenuSequence, (AdsLoader::Sequence{1, 2, 0, 3}));
    EXPECT_FALSE(device.screenSleepAllowed()) << "start keeps the screen on";
    for (int i = 0; i < 5; ++i) {
        loader->PauseMenuAds();
        ASSERT_NE(shown(), nullptr) << i;
        EXPECT_EQ(shown()->network, "primary") << i;
        sdk->closeShown();
        seconds(1); // the primary reloads
    }
    EXPECT_EQ(loader->PauseMenuAds_Counter, 1);
    EXPECT_EQ(loader->Pause_RestartAds_Counter, 0) << "each placement has its own counter";

    // Primary switched off: 0 to 2 go to the secondary network, 3 still asks the primary.
    loader->PrimaryStatus = false;
    loader->PauseMenuAds(); // position 1: 2
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->network, "Secondary");
    sdk->closeShown();
    loader->PauseMenuAds(); // position 2: 0
    sdk->closeShown();
    loader->PauseMenuAds(); // position 3: 3
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->network, "primary");
    sdk->closeShown();
}

TEST_F(SequencerFixture, OffAPhoneNoRequestDoesAnythingButTheKeysAreWritten) {
    device = Device(DeviceSettings{"Linux"});
    load();
    loader->setEnabled(true);
    seconds(5);
    loader->FreeCash();
    loader->MainMenu_Ads();
    loader->ShowBanner_TopLeft();
    frames(2);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(loader->MainMenu_Ads_Counter, 0);
    EXPECT_EQ(loader->FreeCash_Counter, 0);
    EXPECT_EQ(store->getInt(keys::FreeCash), 1) << "a requester called directly writes its key";
    EXPECT_EQ(store->getString(keys::IsFreeCash), "Yes");
    EXPECT_EQ(primary->bannerView, nullptr) << "no network is asked off a phone";
    EXPECT_TRUE(sdk->banners().empty());
    EXPECT_EQ(sdk->pendingLoads(), 0u);
    EXPECT_TRUE(analytics.eventNames().empty());
}

// A refused unit file is said once with its reason, and no network is asked for anything:
// an empty unit would otherwise be taken for the network's start-up.
TEST_F(SequencerFixture, RefusedUnitFileAsksNoNetwork) {
    const test::DataCopy data({});
    data.write("ad_units.json", R"({"primary": {}, "secondary": {}})");
    load();
    loader->setEnabled(true);
    seconds(5);
    loader->MainMenu_Ads();
    frames(2);
    EXPECT_TRUE(log.contains("ads: ad units refused, no ad is requested: ")) << log.text();
    EXPECT_TRUE(log.contains("primary.banner: missing field")) << log.text();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(sdk->banners().empty());
    EXPECT_EQ(sdk->pendingLoads(), 0u);
    EXPECT_FALSE(sdk->secondaryIsInitialized());
}

TEST_F(SequencerFixture, AMissingAdapterIsLoggedInsideTheEntry) {
    withAdapters = false;
    load();
    loader->MainMenu_Ads();
    EXPECT_TRUE(log.contains("AdsLoader: MainMenu_Ads failed: no PrimaryAds")) << log.text();
    EXPECT_EQ(loader->MainMenu_Ads_Counter, 0);
}

// High and medium interstitial units fail, low serves; the reload after the show starts
// again from high. Two shows in a row: the second finds nothing loaded yet.
TEST_F(SequencerFixture, PrimaryTiersWalkDownOnceAndReloadFromHigh) {
    settings.primary.unitFailureRates = {{"primary-interstitial-high", 1},
                                         {"primary-interstitial-medium", 1}};
    load();
    seconds(3.1);
    ASSERT_TRUE(primary->interstitial->isLoaded());
    EXPECT_EQ(primary->interstitial->unit(), "primary-interstitial-low");
    EXPECT_EQ(events("Ad:FailedShow:interstitial:primary:No fill"), 2);
    ASSERT_TRUE(primary->ShowInterstitial());
    EXPECT_EQ(shown()->unit, "primary-interstitial-low");
    EXPECT_EQ(primary->interstitial->unit(), "primary-interstitial-high");
    sdk->closeShown();
    EXPECT_FALSE(primary->ShowInterstitial()) << "the new load has not finished";
    seconds(3.1);
    EXPECT_TRUE(primary->ShowInterstitial()) << "low again, after high and medium failed";
}

TEST_F(SequencerFixture, ACompletedSecondaryVideoPaysOnceAndReloadsOnce) {
    load();
    seconds(4.1); // initialised at 2 s, placements loaded at 4 s
    SecondaryAds& secondary = *SecondaryAds::instance.get();
    ASSERT_TRUE(sdk->secondaryIsLoaded("Rewarded_Android"));
    ASSERT_TRUE(secondary.ShowRewarded());
    const std::size_t loadsBefore = sdk->pendingLoads();
    seconds(15);
    sdk->closeShown();
    EXPECT_EQ(count(log, "GiveReward skipped"), 1);
    EXPECT_EQ(events("Ad:RewardReceived:rewarded video:Secondary:Rewarded_Android"), 1);
    EXPECT_EQ(sdk->pendingLoads(), loadsBefore + 1);
    seconds(2);
    EXPECT_TRUE(sdk->secondaryIsLoaded("Rewarded_Android"));

    // Skipped: unpaid, and reloaded all the same.
    ASSERT_TRUE(secondary.ShowRewarded());
    seconds(3);
    sdk->closeShown();
    EXPECT_EQ(count(log, "GiveReward skipped"), 1);
    EXPECT_EQ(count(log, "the unpaid step skipped"), 1);
    seconds(2);
    EXPECT_TRUE(sdk->secondaryIsLoaded("Rewarded_Android"));
}

TEST_F(SequencerFixture, AnEmptyPrimaryRewardedShowSendsOneFailedShow) {
    load();
    EXPECT_FALSE(primary->ShowRewardBasedVideo());
    EXPECT_EQ(events("Ad:FailedShow:rewarded video:primary:<AD_PLACEMENT_OR_UNIT_ID>"), 1);
    EXPECT_EQ(eventsStarting("Ad:FailedShow"), 1);
}

// RandomTime 3: a tick at once, three counted down, one to run out: the ad at 4 s, the
// next 4 s after it. A time below 1 would recurse: it reads 40.
TEST_F(SequencerFixture, TheRandomAdsTimerShowsAnInterstitialOnItsTicks) {
    for (int bad : {0, -5}) {
        SCOPED_TRACE(bad);
        Engine e;
        RandomAds* t = nullptr;
        e.registerScene("T", [&](Scene& s) {
            GameObject& o = s.createObject("AdsManager");
            o.addComponent<RemoteValues>().RandomTime = bad;
            t = &o.addComponent<RandomAds>();
        });
        ASSERT_TRUE(e.loadSceneNow("T"));
        e.runFrame(0.1f);
        EXPECT_EQ(t->levelTimer, 40);
        EXPECT_TRUE(log.contains("randomAdsTime " + std::to_string(bad) + " is below 1 s"));
    }
    randomTime = 3;
    load();
    seconds(1.5); // the interstitial loads at 1 s
    std::vector<int> shownAt;
    for (int tenth = 15; tenth < 95; ++tenth) {
        const int before = timer->adsShown;
        frames(1);
        if (timer->adsShown != before) shownAt.push_back(tenth + 1);
        if (shown()) sdk->closeShown();
    }
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_NEAR(shownAt[0], 40, 1);
    EXPECT_NEAR(shownAt[1], 80, 1);
}

// RandomTime 6: the notice comes up with four seconds left (at 2 s) and goes when the
// interstitial shows (at 7 s).
TEST_F(SequencerFixture, TheRandomAdsNoticeShowsFourSecondsBeforeItsAd) {
    randomTime = 6;
    load();
    GameObject& notice = engine.activeScene()->createObject("AdCountDown");
    notice.setActive(false);
    timer->CountDown = &notice;
    std::vector<int> noticeAt, hiddenAt, shownAt;
    for (int tenth = 1; tenth < 80; ++tenth) {
        const bool was = notice.activeSelf();
        const int before = timer->adsShown;
        frames(1);
        if (!was && notice.activeSelf()) noticeAt.push_back(tenth + 1);
        if (was && !notice.activeSelf()) hiddenAt.push_back(tenth + 1);
        if (timer->adsShown != before) shownAt.push_back(tenth + 1);
        if (shown()) sdk->closeShown();
    }
    ASSERT_EQ(noticeAt.size(), 1u);
    ASSERT_EQ(shownAt.size(), 1u);
    EXPECT_NEAR(noticeAt[0], 20, 1);
    EXPECT_NEAR(shownAt[0], 70, 1);
    EXPECT_EQ(hiddenAt, shownAt);
}

} // namespace
} // namespace kb
