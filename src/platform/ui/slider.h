#pragma once
// A value between two limits that the player drags (volume, page position). The slider
// moves the boxes the scene builder wires to it: the fill box stretches from the start
// to the value, the handle box sits at the value. A pointer going down on the slider's
// box jumps the value there; dragging follows the finger.
//
// value is a plain field so the scene builder can set a starting value; game code and
// tweens change it through setValue, which clamps, rounds for wholeNumbers and fires
// onValueChanged only when the value actually changes.

#include "core/handle.h"
#include "ui/event.h"
#include "ui/pointer_handler.h"
#include "ui/rect_transform.h"
#include "ui/selectable.h"

namespace kb {

// Which way the value grows across the widget's box.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public PointerHandler {
    KB_BEHAVIOUR(Slider)
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false; // values round to integers
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;   // optional: stretched from the start to the value
    Handle<RectTransform> handleRect; // optional: placed at the value
    Event<float> onValueChanged;      // the new value

    void setValue(float newValue);
    void setValueWithoutNotify(float newValue);
    // value as a fraction of [minValue, maxValue] (0 when the limits are equal).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void awake() override;
    void lateUpdate() override; // keeps fill and handle on `value` after direct writes
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

private:
    float constrained(float v) const;
    void set(float newValue, bool notify);
    void updateVisuals();
    void followPointer(Vec2 screenPoint);
};

} // namespace kb
