// Sliders, scroll bars and input fields: their value rules and how the player moves them.

#include "ui_fixture.h"

#include <cmath>
#include <limits>

using namespace kb;
using namespace kb::test;

namespace {

// Builds one canvas holding a slider, a scroll bar and an input field, then drives them in two
// ways: by direct calls on the controls and by simulated pointer and text input through `ui`.
// Results are read back from the control's value or text, the anchors or label that display it,
// the events its listeners collect, and the log. `SetUp` must finish loading before the member
// pointers mean anything, and it also attaches the listener behind `sliderEvents`. Coordinates are
// screen pixels with the canvas centre at (960, 540) and y growing upward, so a box at y -200 is
// pressed at 340.
struct Widgets : UiFixture {
    Slider* slider = nullptr;
    Scrollbar* scrollbar = nullptr;
    InputField* field = nullptr;
    std::vector<float> sliderEvents;

    void SetUp() override {
        load([](Scene& s) {
            GameObject& canvas = addCanvas(s, "Canvas");
            // A 400-wide slider at the centre (x 760..1160) with fill and handle.
            GameObject& sl = addBox(s, canvas, "Slider", {0, 0}, {400, 40}).gameObject();
            sl.addComponent<Image>();
            Slider& slider = sl.addComponent<Slider>();
            RectTransform& fill = addStretch(s, sl, "Fill");
            RectTransform& handle = addBox(s, sl, "Handle", {0, 0}, {20, 40});
            slider.fillRect = &fill;
            slider.handleRect = &handle;
            // A 500-wide scroll bar below (x 710..1210).
            GameObject& sb = addBox(s, canvas, "Scroll", {0, -200}, {500, 20}).gameObject();
            sb.addComponent<Image>();
            Scrollbar& bar = sb.addComponent<Scrollbar>();
            // The bar's handle is a stretched child because its two anchors span a length set by
            // `size`; the slider's handle has a fixed width and only its position moves.
            bar.handleRect = &addStretch(s, sb, "Handle");
            // A name field above, showing its text in a child label.
            GameObject& in = addBox(s, canvas, "Name", {0, 200}, {400, 60}).gameObject();
            in.addComponent<Image>();
            InputField& field = in.addComponent<InputField>();
            field.textComponent = &addStretch(s, in, "Label").gameObject().addComponent<Text>();
        });
        // The lambda captures nothing and its `slider` is a local that hides the member, so the
        // members are looked up by path once the scene is loaded.
        slider = component<Slider>("Canvas/Slider");
        scrollbar = component<Scrollbar>("Canvas/Scroll");
        field = component<InputField>("Canvas/Name");
        // Stops here on a failed lookup, since the next line dereferences `slider`.
        ASSERT_TRUE(slider && scrollbar && field);
        slider->onValueChanged.addListener([this](float v) { sliderEvents.push_back(v); });
    }
};

TEST_F(Widgets, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    struct Row {
        float minValue, maxValue;
        bool whole;
        float start, set, expected;
        bool fires;
    };
    const Row rows[] = {
        {0, 1, false, 0, 0.25f, 0.25f, true},
        {0, 1, false, 0, 1.5f, 1, true},  // above the top
        {0, 1, false, 0.5f, -3, 0, true}, // below the bottom
        {0, 1, false, 1, 1, 1, false},    // same value
        {0, 1, false, 1, 7, 1, false},    // clamps to the value it has
        {0, 10, true, 0, 3.4f, 3, true},
        {0, 10, true, 3, 3.4f, 3, false}, // rounds to the value it has
        {0, 10, true, 0, 9.6f, 10, true},
        {10, 0, false, 5, 12, 10, true}, // limits in either order
    };
    for (const Row& r : rows) {
        slider->minValue = r.minValue;
        slider->maxValue = r.maxValue;
        slider->wholeNumbers = r.whole;
        // Writing the field directly sets the starting point without going through `setValue`. The
        // events are cleared after it, so only the call under test is counted.
        slider->value = r.start;
        sliderEvents.clear();
        slider->setValue(r.set);
        const std::string what =
            "set " + std::to_string(r.set) + " from " + std::to_string(r.start);
        EXPECT_EQ(slider->value, r.expected) << what;
        // The event must carry the stored value, not the requested one: 1.5 on a 0..1 slider
        // reports a single 1.
        EXPECT_EQ(sliderEvents, r.fires ? std::vector<float>{r.expected} : std::vector<float>{})
            << what;
    }
}

TEST_F(Widgets, SliderWithoutNotifyMovesTheFillAndHandleSilently) {
    slider->minValue = 0;
    slider->maxValue = 4;
    // One on a 0..4 range is a quarter of the way. The fill's right anchor lands there, and both
    // handle anchors meet there.
    slider->setValueWithoutNotify(1);
    EXPECT_EQ(slider->value, 1);
    EXPECT_TRUE(sliderEvents.empty());
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.25f);
    // A direct write shows after the frame's late update.
    slider->value = 3;
    // Nothing has moved the fill for the direct write yet; the frame does, to 3 / 4 = 0.75.
    engine.runFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.75f);
    // Not a number: refused, logged, value kept.
    slider->setValue(std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal to everything, so this would also fail if it had been stored.
    EXPECT_EQ(slider->value, 3);
    EXPECT_TRUE(log.contains("is not a number"));
}

TEST_F(Widgets, SliderFollowsThePointerWhileInteractable) {
    slider->maxValue = 4;
    slider->wholeNumbers = true;
    ui.pointerDown(0, {760 + 100, 540}); // a quarter along
    EXPECT_EQ(slider->value, 1);
    // 310 of 400 px on a 0..4 range is 3.1, which rounds to 3.
    ui.pointerMove(0, {760 + 310, 540});
    EXPECT_EQ(slider->value, 3);
    ui.pointerMove(0, {5000, 0}); // far off: the top, not beyond
    EXPECT_EQ(slider->value, 4);
    ui.pointerUp(0, {5000, 0});
    // One event for each change of value; the release adds none.
    EXPECT_EQ(sliderEvents, (std::vector<float>{1, 3, 4}));

    slider->interactable = false;
    // The left end would give 0 if the slider still listened, so an unchanged 4 proves the press
    // was ignored.
    ui.pointerDown(0, {760, 540});
    ui.pointerUp(0, {760, 540});
    EXPECT_EQ(slider->value, 4);
}

TEST_F(Widgets, ScrollbarSnapsToStepsAndDragsOverTheFreeLength) {
    scrollbar->numberOfSteps = 5; // 0, 0.25, 0.5, 0.75, 1
    struct Row {
        float set, expected;
    };
    // Five steps lie 0.25 apart: 0.3 / 0.25 = 1.2 rounds to step 1, and 0.4 / 0.25 = 1.6 rounds to
    // step 2. Quarters are exact in a float, so plain equality holds.
    for (const Row r : {Row{0.3f, 0.25f}, Row{0.4f, 0.5f}, Row{2, 1}, Row{-1, 0}}) {
        scrollbar->setValue(r.set);
        EXPECT_EQ(scrollbar->value, r.expected) << r.set;
    }
    // Zero steps turns snapping off. A handle of size 0.2 leaves 0.8 free, so value 0.5 starts it
    // at 0.5 * 0.8 = 0.4 and ends it at 0.6.
    scrollbar->numberOfSteps = 0;
    scrollbar->size = 0.2f;
    scrollbar->setValue(0.5f);
    EXPECT_FLOAT_EQ(scrollbar->handleRect->anchorMin.x, 0.4f);
    EXPECT_FLOAT_EQ(scrollbar->handleRect->anchorMax.x, 0.6f);

    // 500 px track, handle 20 %: 400 px of travel, so 100 px is a quarter.
    scrollbar->numberOfSteps = 5;
    std::vector<float> seen;
    scrollbar->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The value is still 0.5, so the handle covers x 910..1010 and this press grabs its middle
    // without changing the value. Each 10 px move is worth only 0.025, far less than half a step,
    // so the drag has to be measured without losing what snapping rounds away.
    ui.pointerDown(1, {960, 340});
    for (float x = 970; x <= 1060; x += 10)
        ui.pointerMove(1, {x, 340}); // small steps add up
    ui.pointerUp(1, {1060, 340});
    EXPECT_EQ(scrollbar->value, 0.75f);
    EXPECT_EQ(seen, (std::vector<float>{0.75f}));
}

TEST_F(Widgets, SliderAndScrollbarRefuseNonNumbersAndNotifyOnlyOnAChange) {
    struct Row {
        const char* name;
        ValueControl* control;
        RectTransform* handle; // its anchorMax.x moves with the value
    };
    const Row rows[] = {
        {"Slider", slider, slider->handleRect.get()},
        {"Scrollbar", scrollbar, scrollbar->handleRect.get()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<float> seen;
        r.control->onValueChanged.addListener([&](float v) { seen.push_back(v); });
        r.control->setValue(0.5f);
        r.control->setValue(0.5f); // the same value: no second call
        EXPECT_EQ(seen, (std::vector<float>{0.5f}));
        // Only the direction of movement is compared, because the two controls place their handles
        // by different rules.
        const float handleAtHalf = r.handle->anchorMax.x;
        r.control->setValueWithoutNotify(0.25f);
        EXPECT_EQ(r.control->value, 0.25f);
        EXPECT_LT(r.handle->anchorMax.x, handleAtHalf); // moved, silently
        // Infinity must be refused like NaN; clamping it would give the top of the range instead
        // of keeping 0.25.
        for (float bad :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
            r.control->setValue(bad);
        EXPECT_EQ(r.control->value, 0.25f);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_TRUE(
            log.contains(std::string(r.name) + " '" + r.control->gameObject().path() + "': value"));
        // The listener refers to `seen`, which dies with this pass of the loop. This also drops
        // the slider listener from `SetUp`, which this test doesn't use.
        r.control->onValueChanged.removeAllListeners();
    }
}

TEST_F(Widgets, InputFieldLimitCountsCharactersNotBytes) {
    struct Row {
        int limit;
        const char* input;
        const char* expected;
    };
    // The second input is four characters in seven bytes (1 + 2 + 3 + 1). A limit of 3 keeps six
    // bytes, and cutting by bytes would split a character. A limit of 0 means unlimited.
    const Row rows[] = {
        {3, "abcdef", "abc"},
        {3,
         "n\xC3\xA9\xE2\x82\xAC"
         "x",
         "n\xC3\xA9\xE2\x82\xAC"}, // "né€x" -> "né€"
        {0, "no limit at all", "no limit at all"},
        {5, "", ""},
    };
    for (const Row& r : rows) {
        field->characterLimit = r.limit;
        field->setText(r.input);
        EXPECT_EQ(field->text, r.expected) << r.input;
        // The label must match at once, with no frame run in between.
        EXPECT_EQ(component<Text>("Canvas/Name/Label")->text, r.expected) << r.input;
    }
}

TEST_F(Widgets, InputFieldTypingAndEndOfEdit) {
    std::vector<std::string> changes, ends;
    field->onValueChanged.addListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.addListener([&](const std::string& t) { ends.push_back(t); });
    field->characterLimit = 4;

    ui.typeText("ignored"); // nothing focused yet
    ui.tap({960, 740});
    ASSERT_TRUE(field->isFocused());
    ui.typeText("J\xC3\xB6"); // "Jö"
    // Two of the four characters are used, so the rest of the chunk is dropped, and what fits
    // arrives as one change.
    ui.typeText("rgen");      // only "rg" fits
    ui.deleteLastCharacter();
    ui.typeText("g");
    field->setText("J\xC3\xB6rg"); // same text: no event
    EXPECT_EQ(changes,
              (std::vector<std::string>{"J\xC3\xB6", "J\xC3\xB6rg", "J\xC3\xB6r", "J\xC3\xB6rg"}));
    EXPECT_TRUE(ends.empty());

    ui.tap({100, 100}); // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"J\xC3\xB6rg"}));

    field->interactable = false;
    // The refused tap must not take focus, and it adds no end-of-edit event to the count checked
    // below.
    EXPECT_EQ(ui.tapObject(field->gameObject()).status, TapStatus::NotInteractable);
    EXPECT_EQ(ui.focusedInput(), nullptr);
    field->interactable = true;
    EXPECT_TRUE(ui.tapObject(field->gameObject()).ok);
    EXPECT_TRUE(field->isFocused());
    field->gameObject().setActive(false); // hiding the field ends the edit
    EXPECT_EQ(ui.focusedInput(), nullptr);
    // Two edits ended: one by the press elsewhere, one by hiding the field.
    EXPECT_EQ(ends.size(), 2u);
}

} // namespace
