// The ad overlay and banners as the player meets them: an ad on screen covers every scene
// canvas (a tap below it is refused, naming the overlay), counts down, closes from its
// Close button; a banner strip is shown where the SDK placed it and a tap on it opens it.

#include "ads/ad_screens.h"
#include "ads/ads_linker.h"
#include "ads/random_ads.h"
#include "adsdk/ad_sdk.h"
#include "core/core.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

struct AdScreensFixture : ::testing::Test {
    LogCapture log;
    Engine engine;
    UiSystem ui{engine};
    AdSdk sdk{AdSdkSettings{}, 1};
    GameObject* play = nullptr;
    int plays = 0;

    void SetUp() override {
        engine.addSystem(sdk);
        engine.setService<AdSdk>(&sdk);
        engine.setService<UiSystem>(&ui);
        engine.registerScene("Menu", [this](Scene& s) {
            GameObject& root = s.createObject("Canvas");
            root.addComponent<RectTransform>();
            root.addComponent<Canvas>().sortingOrder = 100; // a scene's topmost
            play = &s.createObject("Play", &root);
            play->addComponent<RectTransform>().sizeDelta = {400, 200};
            play->addComponent<Image>();
            play->addComponent<Button>().onClick.addListener([this] { ++plays; });
        });
        ASSERT_TRUE(engine.loadSceneNow("Menu"));
        buildAdScreens(engine);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(0.1f);
    }
    GameObject& find(std::string_view path) {
        GameObject* o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

TEST_F(AdScreensFixture, AnAdOnScreenCoversEverySceneCanvasUntilItCloses) {
    ASSERT_TRUE(ui.clickObject(*play).ok);
    EXPECT_EQ(plays, 1);

    auto ad = sdk.createRewarded("video");
    ad->load();
    frames(11); // 1.1 s: loaded
    int closed = 0;
    ad->onClosed = [&] { ++closed; };
    ASSERT_TRUE(ad->show());
    // Raised within the call: a tap in the same frame is refused already.
    const TapResult refused = ui.clickObject(*play);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, TapStatus::Covered);
    ASSERT_NE(refused.cover, nullptr);
    EXPECT_EQ(refused.cover->path(), "AdOverlay");
    EXPECT_EQ(plays, 1);

    frames(1);
    EXPECT_EQ(find("AdOverlay/Countdown").getComponent<Text>()->text, "15");
    engine.clock().timeScale = 0; // the pause stops game time; the ad counts on
    frames(21);
    EXPECT_EQ(find("AdOverlay/Countdown").getComponent<Text>()->text, "13");
    ASSERT_TRUE(ui.clickObject(find("AdOverlay/Close")).ok) << "Close works from the start";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sdk.shown(), nullptr);
    EXPECT_TRUE(ui.clickObject(*play).ok);
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(ui.clickObject(find("AdOverlay/Close")).ok) << "down with its ad";
}

TEST_F(AdScreensFixture, ABannerShowsWhereItIsPlacedAndATapOpensIt) {
    auto banner = sdk.createBanner("b", BannerSize::Banner, BannerPosition::Bottom);
    int openings = 0;
    banner->onOpening = [&](const std::string&) { ++openings; };
    banner->load();
    banner->show();
    frames(2);
    GameObject& strip = find("AdBanner/Strip");
    EXPECT_FALSE(ui.clickObject(strip).ok) << "not loaded yet";
    frames(10);
    banner->setPosition(BannerPosition::TopLeft);
    frames(1);
    EXPECT_EQ(strip.getComponent<RectTransform>()->anchorMin, (Vec2{0, 1}));
    ASSERT_TRUE(ui.clickObject(strip).ok);
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(ui.clickObject(find("AdSquareBanner/Strip")).ok) << "no square banner made";
    banner->hide();
    frames(1);
    EXPECT_FALSE(ui.clickObject(strip).ok);
}

// The set-up's random-ads timer gets the notice the screens make: hidden, drawn above the
// banners and below the overlay.
TEST(AdCountDown, TheScreensHandTheirNoticeToTheSetUpsRandomAdsTimer) {
    LogCapture log;
    Engine engine;
    RandomAds* timer = nullptr;
    engine.registerScene("SetUp", [&](Scene& s) {
        GameObject& ads = s.createObject("AdsManager");
        timer = &ads.addComponent<RandomAds>();
        timer->setEnabled(false);
        ads.addComponent<AdsLinker>().RandomSequence = timer;
    });
    ASSERT_TRUE(engine.loadSceneNow("SetUp"));
    buildAdScreens(engine);
    GameObject* notice = engine.find("AdCountDown");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(timer->CountDown, notice);
    EXPECT_FALSE(notice->activeSelf());
    const int order = notice->getComponent<Canvas>()->sortingOrder;
    EXPECT_GT(order, kAdBannerSortingOrder);
    EXPECT_LT(order, kAdOverlaySortingOrder);
}

} // namespace
} // namespace kb
