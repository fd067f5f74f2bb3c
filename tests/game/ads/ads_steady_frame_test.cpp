// A steady frame with a banner up allocates nothing: the SDK's frame start with no load
// due, the overlay staying down and the banner strip staying where it is touch no heap,
// nor does the rest of the frame of a scene holding the ad adapters.

#include "support/allocation_counter.h"

#include "ads/ad_adapters.h"
#include "ads/ad_ids.h"
#include "ads/ad_screens.h"
#include "adsdk/ad_sdk.h"
#include "analytics/analytics.h"
#include "core/core.h"
#include "device/device.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(AdsSteadyFrame, ABannerUpAllocatesNothing) {
    LogCapture log;
    Engine engine;
    UiSystem ui{engine};
    AdSdk sdk{AdSdkSettings{}, 1};
    Device device{DeviceSettings{"Android"}};
    Analytics analytics{nullptr, {}};
    engine.addSystem(sdk);
    engine.setService<AdSdk>(&sdk);
    engine.setService<UiSystem>(&ui);
    engine.setService<Device>(&device);
    engine.setService<Analytics>(&analytics);
    engine.registerScene("Ads", [](Scene& s) {
        GameObject& ads = s.createObject("AdsManager");
        ads.addComponent<AdIds>();
        ads.addComponent<PrimaryAds>();
    });
    ASSERT_TRUE(engine.loadSceneNow("Ads"));
    buildAdScreens(engine);
    for (int i = 0; i < 40; ++i) // the banners, video and interstitial load (1 s)
        engine.runFrame(0.05f);
    PrimaryAds::instance->ShowBanner_TopLeft();
    for (int i = 0; i < 3; ++i)
        engine.runFrame(0.05f);
    ASSERT_TRUE(AdBannerView::instance->isUp);
    ASSERT_EQ(sdk.pendingLoads(), 0u);

    test::AllocationWindow window;
    for (int frame = 0; frame < 120; ++frame)
        engine.runFrame(0.05f);
    window.stop();
    EXPECT_EQ(window.count(), 0) << test::allocationStacks();
}

} // namespace
} // namespace kb
