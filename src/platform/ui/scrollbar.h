#pragma once
// The bar beside a scrolling strip: value 0..1 is the scroll position, size 0..1 the
// visible share (the handle's length). numberOfSteps above 1 snaps the value to that many
// evenly spaced positions. Dragging the handle moves the value by the drag over the free
// length of the track.

#include "core/handle.h"
#include "ui/event.h"
#include "ui/pointer_handler.h"
#include "ui/rect_transform.h"
#include "ui/selectable.h"
#include "ui/slider.h"

namespace kb {

class Scrollbar : public Selectable, public PointerHandler {
    KB_BEHAVIOUR(Scrollbar)
public:
    float value = 0;       // 0..1
    float size = 0.2f;     // 0..1, the handle's share of the track
    int numberOfSteps = 0; // 0 or 1: continuous
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> handleRect; // optional: the handle, sized and placed by value
    Event<float> onValueChanged;

    // Clamps to 0..1, snaps to the steps, fires onValueChanged only on a change.
    void setValue(float newValue);
    void setValueWithoutNotify(float newValue);

    void awake() override;
    void lateUpdate() override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

private:
    float dragStartValue_ = 0;
    float constrained(float v) const;
    void set(float newValue, bool notify);
    void updateVisuals();
};

} // namespace kb
