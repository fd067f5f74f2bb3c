#pragma once
// A value between two limits that the player drags (volume, page position). The slider
// moves the boxes the scene builder wires to it: the fill box stretches from the start
// to the value, the handle box sits at the value. A pointer going down on the slider's
// box jumps the value there; dragging follows the finger.
//
// Game code and tweens change the value through setValue (value_control.h), which
// clamps to the limits, rounds for wholeNumbers and fires onValueChanged only when the
// value actually changes.

#include "core/handle.h"
#include "ui/pointer_handler.h"
#include "ui/rect_transform.h"
#include "ui/value_control.h"

namespace kb {

// Which way the value grows across the widget's box.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public ValueControl, public PointerHandler {
    KB_BEHAVIOUR(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false; // values round to integers
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;   // optional: stretched from the start to the value
    Handle<RectTransform> handleRect; // optional: placed at the value

    // value as a fraction of [minValue, maxValue] (0 when the limits are equal).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

protected:
    float constrained(float v) const override;
    void updateVisuals() override;

private:
    void followPointer(Vec2 screenPoint);
};

} // namespace kb
