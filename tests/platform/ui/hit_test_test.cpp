// Hit testing: which graphic a tap lands on, and what draws where.

#include "ui_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

// "Top" comes first in the tree but sorts above "Main". In Main, later siblings are on top;
// a text label, an inactive image and a group that lets taps through all cover the screen.
void buildLayers(Scene& s) {
    GameObject& top = addCanvas(s, "Top", 1);
    addImage(s, top, "Popup", {-600, 0}, {400, 400}); // x 160..560

    GameObject& main = addCanvas(s, "Main", 0);
    addStretch(s, main, "Background").gameObject().addComponent<Image>();
    addImage(s, main, "A", {0, 0}, {300, 300});   // x 810..1110
    addImage(s, main, "B", {200, 0}, {300, 300}); // x 1010..1310, above A
    Text& label = addStretch(s, main, "Label").gameObject().addComponent<Text>();
    label.text = "covers everything, takes no taps";
    GameObject& hidden = addStretch(s, main, "Hidden").gameObject();
    hidden.addComponent<Image>();
    hidden.setActive(false);
    GameObject& ghost = addStretch(s, main, "Ghost").gameObject();
    ghost.addComponent<CanvasGroup>().blocksRaycasts = false;
    addStretch(s, ghost, "Veil").gameObject().addComponent<Image>();
    RectTransform& clear = addBox(s, main, "Clear", {0, 0}, {100, 100});
    clear.anchorMin = clear.anchorMax = clear.pivot = {1, 1}; // top-right corner
    clear.gameObject().addComponent<Image>().color = Color::clear();
}

using HitTest = UiFixture;

TEST_F(HitTest, TopmostRaycastTargetWinsBySortingOrderThenSiblingOrder) {
    load(buildLayers);
    struct Row {
        Vec2 point;
        const char* hit;
    };
    const Row rows[] = {
        {fromCentre(-600, 0), "Top/Popup"}, // higher sorting order, though earlier in the tree
        {fromCentre(-100, 0), "Main/A"},
        {fromCentre(100, 0), "Main/B"},          // overlap: the later sibling
        {fromCentre(500, 0), "Main/Background"}, // label, inactive image and veil let it through
        {{1900, 1000}, "Main/Clear"},            // invisible, still a hit area
        {{0, 0}, "Main/Background"},             // bottom-left edge is inside
        {{1920, 540}, "none"},                   // right edge is outside
        {{-5, -5}, "none"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(hitPath(r.point), r.hit) << "at " << r.point.x << ", " << r.point.y;
}

TEST_F(HitTest, StateChangesTakeEffectAtOnce) {
    load(buildLayers);
    at("Top")->setActive(false);
    EXPECT_EQ(hitPath(fromCentre(-600, 0)), "Main/Background");
    component<Image>("Main/B")->raycastTarget = false;
    EXPECT_EQ(hitPath(fromCentre(100, 0)), "Main/A");
    component<Image>("Main/A")->setEnabled(false);
    EXPECT_EQ(hitPath(fromCentre(100, 0)), "Main/Background");
    component<Text>("Main/Label")->raycastTarget = true;
    EXPECT_EQ(hitPath(fromCentre(100, 0)), "Main/Label");
    component<CanvasGroup>("Main/Ghost")->blocksRaycasts = true;
    EXPECT_EQ(hitPath(fromCentre(100, 0)), "Main/Ghost/Veil");
    component<Canvas>("Main")->sortingOrder = -1;
    at("Top")->setActive(true);
    component<Canvas>("Top")->setEnabled(false); // a disabled canvas neither draws nor takes hits
    EXPECT_EQ(hitPath(fromCentre(-600, 0)), "Main/Ghost/Veil");
}

TEST_F(HitTest, DrawListIsBackToFrontWithGroupAlphaAndTints) {
    load([](Scene& s) {
        GameObject& hud = addCanvas(s, "Hud", 2);
        addImage(s, hud, "Over", {0, 0}, {10, 10});
        GameObject& menu = addCanvas(s, "Menu", 0);
        GameObject& panel = addStretch(s, menu, "Panel").gameObject();
        panel.addComponent<CanvasGroup>().alpha = 0.5f;
        Image& back = panel.addComponent<Image>();
        back.color = {1, 1, 1, 0.8f};
        GameObject& row = addStretch(s, panel, "Row").gameObject();
        row.addComponent<CanvasGroup>().alpha = 0.5f;
        Button& buy = addButton(s, row, "Buy", {0, 0}, {200, 80});
        buy.interactable = false;
        Text& price = buy.gameObject().addComponent<Text>();
        price.text = "1,500";
        GameObject& gone = addStretch(s, menu, "Faded").gameObject();
        gone.addComponent<CanvasGroup>().alpha = 0;
        addImage(s, gone, "Invisible", {0, 0}, {10, 10});
        addButton(s, menu, "Play", {0, -300}, {200, 80});
    });
    const auto& items = ui.drawList();
    std::vector<std::string> order;
    for (const DrawItem& d : items)
        order.push_back(d.object->path() + (d.image ? ":image" : ":text"));
    EXPECT_EQ(order, (std::vector<std::string>{"Menu/Panel:image", "Menu/Panel/Row/Buy:image",
                                               "Menu/Panel/Row/Buy:text", "Menu/Play:image",
                                               "Hud/Over:image"}));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.4f); // 0.8 x 0.5
    // Disabled tint (alpha 0.5) under two groups of 0.5; the text's black keeps its rgb at 0.
    EXPECT_FLOAT_EQ(items[1].color.a, 0.125f);
    EXPECT_FLOAT_EQ(items[1].color.r, 0.78f);
    EXPECT_EQ(items[2].text->text, "1,500");
    EXPECT_FLOAT_EQ(items[2].color.r, 0.0f);
    EXPECT_EQ(items[4].sortingOrder, 2);

    // A pointer holding Play tints it pressed until it comes up.
    ui.pointerDown(0, fromCentre(0, -300));
    EXPECT_FLOAT_EQ(ui.drawList()[3].color.r, 0.78f);
    ui.pointerUp(0, fromCentre(0, -300));
    EXPECT_FLOAT_EQ(ui.drawList()[3].color.r, 1.0f);
}

} // namespace
