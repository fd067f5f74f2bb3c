/*
 * Mirrors the ad SDK's state in engine UI and passes taps back to it. buildAdScreens creates the
 * overlay, the two banners and the notice in the active scene and keeps them across scene loads.
 * After that AdOverlay and AdBannerView compare the SDK's state with their canvases each update
 * and change what differs. Close, Click and Tap only tell the SDK; the screen follows when the
 * state is next read.
 */
#include "ads/ad_screens.h"

#include "ads/ads_linker.h"
#include "ads/random_ads.h"
#include "adsdk/ad_sdk.h"
#include "ui/ui.h"

namespace kb {

KB_REGISTER(AdOverlay, KB_OP(Close), KB_OP(Click), KB_FIELD(isUp), KB_FIELD(secondsLeft),
            KB_INSTANCE(instance))
KB_REGISTER(AdBannerView, KB_OP(Tap), KB_FIELD(square), KB_FIELD(isUp), KB_INSTANCE(instance))

namespace {

// Does not test for ad units, unlike the adapters' function of the same name: these screens
// request nothing and only show what the SDK holds.
AdSdk* sdkOf(Engine& e) {
    return e.service<AdSdk>();
}

GameObject& box(Scene& s, GameObject* parent, std::string name, Vec2 anchor, Vec2 position,
                Vec2 size) {
    GameObject& o = s.createObject(std::move(name), parent);
    auto& r = o.addComponent<RectTransform>();
    // With both anchors on one point, position is an offset from that point and size is the full
    // size. Close at {-90, -90} and Countdown at {-260, -90} both hang from the top right corner,
    // 170 units apart.
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

Text& text(GameObject& o, std::string value, int size) {
    auto& t = o.addComponent<Text>();
    t.text = std::move(value);
    t.fontSize = size;
    t.color = Color::white();
    return t;
}

GameObject& canvasRoot(Scene& s, std::string name, int order, Canvas*& canvas) {
    GameObject& root = s.createObject(std::move(name));
    auto& r = root.addComponent<RectTransform>();
    // Anchors at opposite corners with no size delta stretch the root over its whole area.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    canvas = &root.addComponent<Canvas>();
    canvas->sortingOrder = order;
    // The canvas is switched off, not the object, so the component on this root can go on updating
    // and switch it back on.
    canvas->setEnabled(false); // down until the SDK shows something
    return root;
}

// Where a banner of the SDK's positions sits on the 1920 x 1080 reference.
Vec2 anchorOf(BannerPosition p) {
    // x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top. A value
    // outside the enum falls through to bottom centre.
    switch (p) {
    case BannerPosition::Top:
        return {0.5f, 1};
    case BannerPosition::Bottom:
        return {0.5f, 0};
    case BannerPosition::TopLeft:
        return {0, 1};
    case BannerPosition::TopRight:
        return {1, 1};
    case BannerPosition::BottomLeft:
        return {0, 0};
    case BannerPosition::BottomRight:
        return {1, 0};
    case BannerPosition::Center:
        return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

} // namespace

// [SECTION] The overlay

void AdOverlay::awake() {
    if (!instance) instance = this;
    // The SDK holds this callback, so it captures a Handle, and onDestroy clears it. It brings a
    // change to the screen without waiting for the next update.
    if (AdSdk* sdk = sdkOf(engine()))
        sdk->onScreenChanged = [self = Handle<AdOverlay>(this)] {
            if (self) self->sync();
        };
    sync();
}

void AdOverlay::onDestroy() {
    if (AdSdk* sdk = sdkOf(engine())) sdk->onScreenChanged = nullptr;
}

void AdOverlay::update() {
    sync();
}

// Can be called at any time and any number of times: from awake, from the SDK's callback and from
// each update. With no SDK it acts as if no ad were shown.
void AdOverlay::sync() {
    AdSdk* sdk = sdkOf(engine());
    const ShownAd* ad = sdk ? sdk->shown() : nullptr;
    isUp = ad != nullptr;
    secondsLeft = ad ? sdk->countdownLeft() : 0;
    if (canvas && canvas->enabled() != (ad != nullptr)) {
        canvas->setEnabled(ad != nullptr);
        // No countdown shows -1, so the first pass of a new ad writes its text. With 5 seconds
        // left, -1 differs from 5 and "5" is written; further frames at 5 return early until 4
        // comes.
        shownSeconds_ = -1;
        if (ad && title)
            title->text = std::string(ad->format == AdFormat::Interstitial ? "AD" : "REWARDED AD") +
                          "  -  " + ad->network + "  -  " + ad->unit;
    }
    if (!ad || !countdown) return;
    // The text changes once a second; other frames touch nothing.
    const int left = sdk->countdownLeft();
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    countdown->text = std::to_string(left);
}

void AdOverlay::Close() {
    // The canvas is not lowered here; sync does that once the SDK's shown() gives null.
    if (AdSdk* sdk = sdkOf(engine())) sdk->closeShown();
}

void AdOverlay::Click() {
    if (AdSdk* sdk = sdkOf(engine())) sdk->clickShown();
}

// [SECTION] The banners

void AdBannerView::update() {
    AdSdk* sdk = sdkOf(engine());
    // Looked up at each update, so a banner created after this view is still found.
    auto banner = sdk ? sdk->bannerOfSize(square ? BannerSize::MediumRectangle : BannerSize::Banner)
                      : nullptr;
    const bool on = banner && banner->onScreen();
    isUp = on;
    if (canvas && canvas->enabled() != on) canvas->setEnabled(on);
    // The last position is kept while the banner is hidden, so showing it again at the same place
    // moves nothing.
    if (!on || !strip || int(banner->position()) == shownPosition_) return;
    shownPosition_ = int(banner->position());
    const Vec2 a = anchorOf(banner->position());
    // Using the same point for anchor and pivot keeps the strip inside the screen: TopRight gives
    // {1, 1}, which puts the strip's own top right corner on the screen's.
    strip->anchorMin = strip->anchorMax = a;
    strip->pivot = a;
}

void AdBannerView::Tap() {
    AdSdk* sdk = sdkOf(engine());
    auto banner = sdk ? sdk->bannerOfSize(square ? BannerSize::MediumRectangle : BannerSize::Banner)
                      : nullptr;
    if (banner) banner->tap();
}

// [SECTION] Building

void buildAdScreens(Engine& e) {
    Scene* scene = e.activeScene();
    if (!scene) return;
    Scene& s = *scene;

    Canvas* overlayCanvas = nullptr;
    GameObject& overlay = canvasRoot(s, "AdOverlay", kAdOverlaySortingOrder, overlayCanvas);
    auto& shade = overlay.addComponent<Image>();
    shade.color = {0.05f, 0.06f, 0.09f, 0.96f}; // the scene shows faintly: the game runs on
    // The button sits on the full-screen shade, so a tap on the ad's area counts as a click on the
    // ad.
    auto& click = overlay.addComponent<Button>();
    GameObject& title = box(s, &overlay, "Title", {0.5f, 0.5f}, {0, 120}, {1400, 120});
    Text& titleText = text(title, "AD", 64);
    GameObject& count = box(s, &overlay, "Countdown", {1, 1}, {-260, -90}, {160, 120});
    Text& countText = text(count, "", 72);
    GameObject& close = box(s, &overlay, "Close", {1, 1}, {-90, -90}, {120, 120});
    auto& closeImage = close.addComponent<Image>();
    closeImage.color = {0.85f, 0.2f, 0.2f, 1};
    auto& closeButton = close.addComponent<Button>();
    GameObject& closeLabel = box(s, &close, "Text", {0.5f, 0.5f}, {0, 0}, {120, 120});
    text(closeLabel, "X", 72);
    auto& view = overlay.addComponent<AdOverlay>();
    // These pointers are set only after addComponent, which is one reason why sync tests each of
    // them before use.
    view.canvas = overlayCanvas;
    view.countdown = &countText;
    view.title = &titleText;
    const Handle<AdOverlay> h(&view);
    closeButton.onClick.addListener([h] {
        if (h) h->Close();
    });
    click.onClick.addListener([h] {
        if (h) h->Click();
    });
    e.dontDestroyOnLoad(overlay);

    for (bool square : {false, true}) {
        Canvas* canvas = nullptr;
        GameObject& root =
            canvasRoot(s, square ? "AdSquareBanner" : "AdBanner", kAdBannerSortingOrder, canvas);
        GameObject& strip =
            box(s, &root, "Strip", {0.5f, 0}, {0, 0}, square ? Vec2{600, 500} : Vec2{640, 100});
        auto& img = strip.addComponent<Image>();
        img.color = square ? Color{0.95f, 0.85f, 0.3f, 1} : Color{0.3f, 0.6f, 0.95f, 1};
        auto& tap = strip.addComponent<Button>();
        GameObject& label =
            box(s, &strip, "Text", {0.5f, 0.5f}, {0, 0}, square ? Vec2{600, 500} : Vec2{640, 100});
        text(label, square ? "AD - square banner" : "AD - banner", 40).color = Color::black();
        auto& b = root.addComponent<AdBannerView>();
        b.square = square;
        // Only the plain banner takes the shared handle, so the square one, built second, does not
        // replace it.
        if (!square) AdBannerView::instance = &b;
        b.canvas = canvas;
        b.strip = strip.getComponent<RectTransform>();
        const Handle<AdBannerView> hb(&b);
        tap.onClick.addListener([hb] {
            if (hb) hb->Tap();
        });
        e.dontDestroyOnLoad(root);
    }

    // Random-ads mode's notice, which its timer shows a few seconds before an interstitial
    // and hides when the ad is up. It lets taps through to the scene below.
    GameObject& notice = s.createObject("AdCountDown");
    auto& noticeRect = notice.addComponent<RectTransform>();
    noticeRect.anchorMin = {0, 0};
    noticeRect.anchorMax = {1, 1};
    noticeRect.sizeDelta = {0, 0};
    notice.addComponent<Canvas>().sortingOrder = kAdCountDownSortingOrder;
    GameObject& panel = box(s, &notice, "Panel", {0.5f, 1}, {0, -160}, {640, 80});
    auto& panelImage = panel.addComponent<Image>();
    panelImage.color = {0.05f, 0.06f, 0.09f, 0.85f};
    panelImage.raycastTarget = false;
    text(box(s, &panel, "Text", {0.5f, 0.5f}, {0, 0}, {640, 80}), "AD COMING UP", 46);
    // Unlike the ad canvases, the whole object is switched off, so it must be made active to be
    // seen.
    notice.setActive(false);
    e.dontDestroyOnLoad(notice);
    // The notice is linked only if AdsLinker and its RandomSequence already exist, so they have to
    // be set up before this function runs.
    if (AdsLinker::instance && AdsLinker::instance->RandomSequence)
        AdsLinker::instance->RandomSequence->CountDown = &notice;
}

} // namespace kb
