// Pointer routing: clicks, multitouch presses and drags, and automation taps.

#include "ui_fixture.h"

using namespace kb;
using namespace kb::test;

namespace {

// Drives the UI system with raw pointer calls and automation taps over one shared canvas, then
// reads what arrived. Button listeners add to the click counters, and the pedals record the
// presses, drags and releases they get. The scene is rebuilt for each test, so a test may switch
// widgets off or destroy them without affecting the next. A press picks its target when the
// pointer goes down, and later moves and the release with the same id go to that target.
struct Clicks {
    int play = 0, other = 0, locked = 0, inner = 0;
};

// Canvas: Play (with a hit-taking icon child) and Other side by side; Locked (not
// interactable); Menu, a group that is not interactable, holding Inner; Gas and Brake
// pedals; Faded (group alpha 0) holding a button; Off (inactive); a bare Label.
void buildControls(Scene& s, Clicks& c) {
    GameObject& canvas = addCanvas(s, "Canvas");
    Button& play = addButton(s, canvas, "Play", {-400, 0}, {200, 100});
    // The listeners keep a reference to the caller's counters, so that object has to stay at the
    // same address while buttons can click.
    play.onClick.addListener([&c] { ++c.play; });
    addImage(s, play.gameObject(), "Icon", {0, 0}, {50, 50});
    addButton(s, canvas, "Other", {400, 0}, {200, 100}).onClick.addListener([&c] { ++c.other; });
    Button& locked = addButton(s, canvas, "Locked", {0, 300}, {200, 100});
    locked.interactable = false;
    locked.onClick.addListener([&c] { ++c.locked; });
    GameObject& menu = addStretch(s, canvas, "Menu").gameObject();
    // The flag is on the group alone; Inner's own interactable is left as it was, so its refusal
    // can only come from the parent.
    menu.addComponent<CanvasGroup>().interactable = false;
    addButton(s, menu, "Inner", {0, -300}, {200, 100}).onClick.addListener([&c] { ++c.inner; });
    for (auto [name, x] : {std::pair{"Gas", 700.0f}, std::pair{"Brake", -700.0f}}) {
        GameObject& pedal = addBox(s, canvas, name, {x, -300}, {150, 150}).gameObject();
        // The image gives the box a graphic to hit; the recorder beside it takes the events.
        pedal.addComponent<Image>();
        pedal.addComponent<PadRecorder>();
    }
    GameObject& faded = addStretch(s, canvas, "Faded").gameObject();
    faded.addComponent<CanvasGroup>().alpha = 0;
    // Thing, Off and Label share one spot, since the test looks them up by path and expects a
    // different refusal from each.
    addButton(s, faded, "Thing", {0, 450}, {50, 50});
    addButton(s, canvas, "Off", {0, 450}, {50, 50}).gameObject().setActive(false);
    addBox(s, canvas, "Label", {0, 450}, {50, 50}).gameObject().addComponent<Text>();
}

struct Pointers : UiFixture {
    Clicks clicks;
    void SetUp() override {
        load([this](Scene& s) { buildControls(s, clicks); });
    }
    // Dereferences without a null check, so the name must be one of the pedals, and the pedal must
    // still exist.
    PadRecorder& pad(const char* name) {
        return *component<PadRecorder>(std::string("Canvas/") + name);
    }
};

// Play covers x 460..660 and y 490..590 on screen, and its icon x 535..585 and y 515..565. So
// kPlay (560, 540) and kPlayIcon (560, 550) both land on the icon, while kPlayEdge (470, 580)
// touches the button alone.
const Vec2 kPlay = fromCentre(-400, 0);
const Vec2 kPlayIcon = fromCentre(-400, 10);
const Vec2 kPlayEdge = fromCentre(-490, 40); // on Play, off its icon
const Vec2 kOther = fromCentre(400, 0);
const Vec2 kEmpty = fromCentre(0, 100);

TEST_F(Pointers, ButtonClicksOnlyWhenReleasedOverTheSameButton) {
    struct Row {
        const char* what;
        Vec2 down, up;
        int play, other;
    };
    const Row rows[] = {
        {"down and up on Play", kPlay, kPlayEdge, 1, 0},
        {"down on Play, up on Other", kPlay, kOther, 0, 0},
        {"down on Play, up on nothing", kPlay, kEmpty, 0, 0},
        {"down on Other, up on Play", kOther, kPlay, 0, 0},
        {"the icon passes the press to its button", kPlayIcon, kPlayEdge, 1, 0},
        {"down on nothing, up on Play", kEmpty, kPlay, 0, 0},
    };
    for (const Row& r : rows) {
        // Assigning in place zeroes the counters without moving them, so the listeners' references
        // still hold.
        clicks = {};
        ui.pointerDown(0, r.down);
        ui.pointerUp(0, r.up);
        EXPECT_EQ(clicks.play, r.play) << r.what;
        EXPECT_EQ(clicks.other, r.other) << r.what;
    }
    // Leaving and coming back before the release still clicks.
    clicks = {};
    ui.pointerDown(3, kPlay);
    // Passing over Other neither drops the press on Play nor hands it over; the release point
    // decides.
    ui.pointerMove(3, kOther);
    ui.pointerMove(3, kPlayEdge);
    ui.pointerUp(3, kPlayEdge);
    EXPECT_EQ(clicks.play, 1);
}

TEST_F(Pointers, ButtonsThatAreNotInteractableDoNotClick) {
    ui.tap(fromCentre(0, 300));
    ui.tap(fromCentre(0, -300));
    EXPECT_EQ(clicks.locked, 0);
    EXPECT_EQ(clicks.inner, 0);

    // Two separate switches are turned on here, the button's own and the one on Inner's group;
    // either being off was enough to stop a click.
    component<Button>("Canvas/Locked")->interactable = true;
    component<CanvasGroup>("Canvas/Menu")->interactable = true;
    ui.tap(fromCentre(0, 300));
    ui.tap(fromCentre(0, -300));
    EXPECT_EQ(clicks.locked, 1);
    EXPECT_EQ(clicks.inner, 1);

    // Turned off between press and release: no click.
    ui.pointerDown(0, kPlay);
    // Interactability has to be checked again at the release, not just at the press.
    component<Button>("Canvas/Play")->interactable = false;
    ui.pointerUp(0, kPlay);
    EXPECT_EQ(clicks.play, 0);
}

TEST_F(Pointers, TwoPointersPressTwoHandlersIndependently) {
    PadRecorder& gas = pad("Gas");
    PadRecorder& brake = pad("Brake");
    ui.pointerDown(1, fromCentre(700, -300));
    ui.pointerDown(2, fromCentre(-700, -300));
    EXPECT_TRUE(gas.held);
    EXPECT_TRUE(brake.held);
    EXPECT_EQ(gas.last.pointerId, 1);
    EXPECT_EQ(brake.last.pointerId, 2);

    // Drags go to the pressed handler even once the finger has left its box.
    ui.pointerMove(1, fromCentre(650, -300));
    ui.pointerMove(1, fromCentre(0, 0));
    EXPECT_EQ(gas.drags, 2);
    EXPECT_EQ(brake.drags, 0);
    // The deltas add up to the whole path from (700, -300) to (0, 0): first (-50, 0), still inside
    // the 150-wide box, then (-650, 300).
    EXPECT_EQ(gas.dragged, (Vec2{-700, 300}));
    // The press position stays where the finger went down, however far it has moved since.
    EXPECT_EQ(gas.last.pressPosition, fromCentre(700, -300));

    ui.pointerUp(1, fromCentre(0, 0));
    EXPECT_FALSE(gas.held);
    EXPECT_TRUE(brake.held);
    EXPECT_TRUE(ui.isPressed(brake.gameObject()));
    EXPECT_FALSE(ui.isPressed(gas.gameObject()));
    ui.pointerUp(2, fromCentre(-700, -300));
    EXPECT_FALSE(brake.held);
    // One down and one up for each pedal, so nothing was delivered twice or to the wrong one.
    EXPECT_EQ(gas.downs + gas.ups + brake.downs + brake.ups, 4);

    // A pointer id pressed twice releases its first press (and says so).
    ui.pointerDown(5, fromCentre(700, -300));
    // No release came in between, so the system must send Gas its up before Brake gets the new
    // down; otherwise Gas would stay held for good.
    ui.pointerDown(5, fromCentre(-700, -300));
    EXPECT_FALSE(gas.held);
    EXPECT_TRUE(brake.held);
    EXPECT_TRUE(log.contains("pointer 5 went down again"));
    // The recorder clears held only in onPointerUp, so cancelling has to deliver a release to
    // Brake.
    ui.cancelPointers();
    EXPECT_FALSE(brake.held);
}

TEST_F(Pointers, PressedObjectDestroyedMidPressGetsNothingMore) {
    PadRecorder& gas = pad("Gas");
    ui.pointerDown(1, fromCentre(700, -300));
    engine.destroy(gas.gameObject());
    // Destruction takes effect in this frame. The gas reference dangles from here on, so the test
    // looks the object up by path instead.
    engine.runFrame(1.0f / 60);
    ASSERT_EQ(at("Canvas/Gas"), nullptr);
    ui.pointerMove(1, fromCentre(0, 0));
    ui.pointerUp(1, fromCentre(0, 0));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(Pointers, ClickListenerMayDestroyItsButton) {
    Button& other = *component<Button>("Canvas/Other");
    // Added after the counting listener from the scene, so the click is counted first, then this
    // destroys the button, then the next listener still runs.
    other.onClick.addListener([&] { engine.destroy(other.gameObject()); });
    int after = 0;
    other.onClick.addListener([&] { ++after; });
    ui.tap(kOther);
    EXPECT_EQ(clicks.other, 1);
    EXPECT_EQ(after, 1); // destroy waits for the end of the frame
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(at("Canvas/Other"), nullptr);
    // Same spot, but the button is gone, so the count stays at 1.
    ui.tap(kOther);
    EXPECT_EQ(clicks.other, 1);
}

TEST_F(Pointers, TapObjectChecksWhatAPlayerWouldSee) {
    struct Row {
        const char* path;
        TapStatus status;
        const char* reason;
    };
    const Row rows[] = {
        {"Canvas/Play", TapStatus::Tapped, ""},
        {"Canvas/Gas", TapStatus::Tapped, ""},
        {"Canvas/Off", TapStatus::NotActive, "not active"},
        {"Canvas/Faded/Thing", TapStatus::Hidden, "hidden by a canvas group"},
        {"Canvas/Locked", TapStatus::NotInteractable, "not interactable"},
        {"Canvas/Menu/Inner", TapStatus::NotInteractable, "not interactable"},
        {"Canvas/Label", TapStatus::NoHandler, "no button or pointer handler"},
    };
    for (const Row& r : rows) {
        GameObject* o = at(r.path);
        ASSERT_NE(o, nullptr) << r.path;
        const TapResult result = ui.tapObject(*o);
        EXPECT_EQ(result.status, r.status) << r.path;
        EXPECT_EQ(result.ok, r.status == TapStatus::Tapped) << r.path;
        // The reasons are C strings, so they are compared by content; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(result.reason, r.reason) << r.path;
    }
    EXPECT_EQ(clicks.play, 1);
    EXPECT_EQ(clicks.locked + clicks.inner, 0);
    // A handler gets a press and a release at the centre of its box.
    PadRecorder& gas = pad("Gas");
    EXPECT_EQ(gas.downs, 1);
    EXPECT_EQ(gas.ups, 1);
    EXPECT_FALSE(gas.held);
    // The release overwrites last, so this is where the up happened: the box centre, though no
    // coordinates were given to tapObject.
    EXPECT_EQ(gas.last.position, fromCentre(700, -300));
    EXPECT_EQ(gas.last.pointerId, kAutomationPointer);
}

} // namespace
