// Canvas scaling and the screen boxes of rect transforms through a hierarchy.

#include "ui_fixture.h"

#include <cmath>

using namespace kb;
using namespace kb::test;

namespace {

using CanvasLayout = UiFixture;

TEST_F(CanvasLayout, ScaleFactorBlendsWidthAndHeightRatiosOnALogScale) {
    load([](Scene& s) { addStretch(s, addCanvas(s, "Canvas"), "Full"); });
    auto* canvas = component<Canvas>("Canvas");
    auto* full = component<RectTransform>("Canvas/Full");
    ASSERT_TRUE(canvas && full);

    struct Row {
        int width, height;
        float match;
        float scale;
    };
    const Row rows[] = {
        {1920, 1080, 0.5f, 1.0f},
        {1280, 720, 0.5f, 2.0f / 3.0f},
        {2400, 1080, 0.5f, std::sqrt(1.25f)}, // wide phone: half way between 1.25 and 1 in log
        {2400, 1080, 0.0f, 1.25f},            // match width
        {2400, 1080, 1.0f, 1.0f},             // match height
        {960, 1080, 0.5f, std::sqrt(0.5f)},   // tall: the same blend the other way
    };
    for (const Row& r : rows) {
        ui.setScreenSize(r.width, r.height);
        canvas->matchWidthOrHeight = r.match;
        const std::string what = std::to_string(r.width) + "x" + std::to_string(r.height) +
                                 " match " + std::to_string(r.match);
        EXPECT_NEAR(canvas->scaleFactor(), r.scale, 1e-4f) << what;
        // Whatever the scale, a stretched child covers exactly the screen.
        expectRect(full->screenRect(), {0, 0, float(r.width), float(r.height)}, what.c_str());
    }
}

TEST_F(CanvasLayout, BadScreenSizeIsRefusedAndTheOldOneKept) {
    ui.setScreenSize(1280, 720);
    ui.setScreenSize(0, 720);
    EXPECT_EQ(ui.screenSize(), (Vec2{1280, 720}));
    EXPECT_TRUE(log.contains("0 x 720 is not a screen size"));
    EXPECT_EQ(Canvas::scaleFor({1280, 720}, {0, 1080}, 0.5f), 1.0f);
}

// Canvas -> Panel (stretched with margins) -> Bar (top strip) -> Holder (no RectTransform)
// -> Icon (pinned to the bar's centre, pivot at its bottom-left).
void buildNested(Scene& s) {
    GameObject& canvas = addCanvas(s, "Canvas");
    canvas.addComponent<RectTransform>(); // a root canvas covers the screen whatever this says
    RectTransform& panel = addStretch(s, canvas, "Panel");
    panel.sizeDelta = {-200, -100}; // 100 left and right, 50 top and bottom
    RectTransform& bar = addStretch(s, panel.gameObject(), "Bar");
    bar.anchorMin = {0, 1};
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {0, 80};
    bar.anchoredPosition = {0, -10};
    GameObject& holder = s.createObject("Holder", &bar.gameObject());
    RectTransform& icon = addBox(s, holder, "Icon", {20, -20}, {40, 40});
    icon.pivot = {0, 0};
}

TEST_F(CanvasLayout, AnchorsPivotsAndStretchComposeDownTheTreeInCanvasUnits) {
    load(buildNested);
    ui.setScreenSize(1280, 720); // scale 2/3: canvas units are 1920 x 1080
    const float k = 2.0f / 3.0f;
    struct Row {
        const char* path;
        Rect units; // expected box in canvas units
    };
    const Row rows[] = {
        {"Canvas", {0, 0, 1920, 1080}},
        {"Canvas/Panel", {100, 50, 1720, 980}},
        {"Canvas/Panel/Bar", {100, 940, 1720, 80}},
        {"Canvas/Panel/Bar/Holder/Icon", {980, 960, 40, 40}}, // the holder passes the bar's box on
    };
    ASSERT_EQ(at("Canvas/Panel/Bar/Holder")->getComponent<RectTransform>(), nullptr);
    for (const Row& r : rows) {
        GameObject* o = at(r.path);
        ASSERT_NE(o, nullptr) << r.path;
        const Rect want{r.units.x * k, r.units.y * k, r.units.width * k, r.units.height * k};
        auto* rt = o->getComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << r.path;
        expectRect(rt->screenRect(), want, r.path);
    }
    // The draw list places graphics exactly where screenRect does.
    at("Canvas/Panel/Bar/Holder/Icon")->addComponent<Image>();
    const auto& items = ui.drawList();
    ASSERT_EQ(items.size(), 1u);
    expectRect(items[0].rect,
               component<RectTransform>("Canvas/Panel/Bar/Holder/Icon")->screenRect(), "draw list");
    EXPECT_NEAR(items[0].pixelScale, k, 1e-5f);
}

TEST_F(CanvasLayout, LocalScaleShrinksTheBoxAndItsChildrenAboutThePivot) {
    load([](Scene& s) {
        GameObject& canvas = addCanvas(s, "Canvas");
        RectTransform& button = addBox(s, canvas, "Button", {0, 0}, {200, 100});
        button.pivot = {0, 0}; // box from the screen centre up and right
        RectTransform& corner = addBox(s, button.gameObject(), "Corner", {0, 0}, {20, 20});
        corner.anchorMin = corner.anchorMax = {1, 1};
    });
    at("Canvas/Button")->transform.setLocalScale({0.5f, 0.5f, 1});
    expectRect(component<RectTransform>("Canvas/Button")->screenRect(), {960, 540, 100, 50},
               "button");
    // Unscaled the corner is (1150, 630, 20, 20); it moves halfway toward the pivot (960, 540).
    expectRect(component<RectTransform>("Canvas/Button/Corner")->screenRect(), {1055, 585, 10, 10},
               "corner");
}

TEST_F(CanvasLayout, ObjectsOutsideACanvasUseTheScreenAtScaleOne) {
    load([](Scene& s) { addBox(s, s.createObject("Loose"), "Box", {0, 0}, {100, 100}); });
    ui.setScreenSize(1000, 500);
    expectRect(component<RectTransform>("Loose/Box")->screenRect(), {450, 200, 100, 100}, "loose");
}

} // namespace
