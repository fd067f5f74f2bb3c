#pragma once
// What the player sees of the ad networks: the full-screen overlay of the ad on screen and
// the two banner strips. Each is a persistent root on a canvas of its own, made once a run
// (buildAdScreens) and mirroring the ad SDK (adsdk/ad_sdk.h).
//
// `AdOverlay` is modal: while an ad is up its canvas is drawn and hit-tested above every
// scene canvas and its full-screen image takes every press, so a tap on anything below is
// refused as covered by AdOverlay (a script's tap fails naming it; the autopilot's taps
// wait). `AdOverlay/Countdown` shows the whole seconds left, `AdOverlay/Close` closes the
// ad at any time; a tap elsewhere on it is a click on the ad. The frame loop runs on.
//
// `AdBanner` (the standard banner) and `AdSquareBanner` (the medium rectangle) are drawn
// where the SDK's banner of that size is placed, only while it is loaded and shown; a tap
// on one is an opening. They sit below the overlay and above the scenes.

#include "core/core.h"

namespace kb {

class AdSdk;
class Canvas;
class RectTransform;
class Text;

inline constexpr int kAdOverlaySortingOrder = 5000;
inline constexpr int kAdBannerSortingOrder = 4000;
inline constexpr int kAdCountDownSortingOrder = 4500; // random-ads mode's notice

class AdOverlay : public Behaviour {
    KB_BEHAVIOUR(AdOverlay)
public:
    static inline Handle<AdOverlay> instance;

    Canvas* canvas = nullptr;
    Text* countdown = nullptr;
    Text* title = nullptr;
    // What scripts read: whether an ad is up, and its whole seconds left.
    bool isUp = false;
    int secondsLeft = 0;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The overlay's Close button, and a tap on the ad itself.
    void Close();
    void Click();

    // Raises or drops the overlay to match the SDK (called when an ad goes up or closes).
    void sync();

private:
    int shownSeconds_ = -1;
};

class AdBannerView : public Behaviour {
    KB_BEHAVIOUR(AdBannerView)
public:
    // The standard banner's view (scripts read it by class).
    static inline Handle<AdBannerView> instance;

    bool square = false; // the medium rectangle, else the standard banner
    bool isUp = false;   // drawn now (scripts read it)
    Canvas* canvas = nullptr;
    RectTransform* strip = nullptr;

    void update() override;
    void Tap();

private:
    int shownPosition_ = -1;
};

// Makes the overlay and the two banner strips in the active scene and keeps them across
// scene loads. Without an AdSdk service they are made and stay down.
void buildAdScreens(Engine& engine);

} // namespace kb
