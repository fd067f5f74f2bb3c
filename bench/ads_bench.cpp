// The ads' per-frame work in the "Day" lesson on the phone profile with the top-left banner
// up (the ad SDK's frame start, the overlay's and the two banner strips' updates), beside
// the whole frame of the same scene as its bare baseline.

#include "ads/ad_screens.h"
#include "adsdk/ad_sdk.h"
#include "lesson_run.h"

#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <benchmark/benchmark.h>

namespace {

kb::Settings phone() {
    kb::Settings s;
    s.platform = "Android";
    return s;
}

// Splash, then the Day lesson until its banner is up; false when it never comes.
bool dayWithBanner(kb::Game& game) {
    kb::Engine& e = game.engine();
    if (!game.start() || !e.hasScene("Day")) return false;
    game.prefs().setFloat(kb::keys::Mode, 0);
    game.prefs().setFloat(kb::keys::SelectedLevel, 0);
    for (int i = 0; i < 10; ++i)
        game.frame();
    e.loadScene("Day");
    for (int i = 0; i < 180 && !(kb::AdBannerView::instance && kb::AdBannerView::instance->isUp);
         ++i)
        game.frame();
    return kb::AdBannerView::instance && kb::AdBannerView::instance->isUp;
}

void BM_AdsPerFrame(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{kb::bench::headlessOptions(), phone()};
    if (!dayWithBanner(game)) {
        state.SkipWithError("no banner up in the Day lesson");
        return;
    }
    kb::AdSdk& sdk = *game.engine().service<kb::AdSdk>();
    kb::AdOverlay& overlay = *kb::AdOverlay::instance;
    kb::AdBannerView& banner = *kb::AdBannerView::instance;
    kb::GameObject* square = game.engine().find("AdSquareBanner");
    kb::AdBannerView& squareView = *square->getComponent<kb::AdBannerView>();
    for (auto _ : state) {
        sdk.frameStart();
        overlay.update();
        banner.update();
        squareView.update();
    }
}
BENCHMARK(BM_AdsPerFrame);

void BM_AdsDayFrameBaseline(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::Game game{kb::bench::headlessOptions(), phone()};
    if (!dayWithBanner(game)) {
        state.SkipWithError("no banner up in the Day lesson");
        return;
    }
    state.SetLabel(game.engine().activeScene()->name());
    for (auto _ : state)
        game.frame();
}
BENCHMARK(BM_AdsDayFrameBaseline);

} // namespace
