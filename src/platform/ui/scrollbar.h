#pragma once
// The bar beside a scrolling strip: value 0..1 is the scroll position, size 0..1 the
// visible share (the handle's length). numberOfSteps above 1 snaps the value to that many
// evenly spaced positions. Dragging the handle moves the value by the drag over the free
// length of the track.

#include "core/handle.h"
#include "ui/pointer_handler.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/value_control.h"

namespace kb {

class Scrollbar : public ValueControl, public PointerHandler {
    KB_BEHAVIOUR(Scrollbar)
public:
    float size = 0.2f;     // 0..1, the handle's share of the track
    int numberOfSteps = 0; // 0 or 1: continuous
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> handleRect; // optional: the handle, sized and placed by value

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;

protected:
    // Clamps to 0..1 and snaps to the steps.
    float constrained(float v) const override;
    void updateVisuals() override;

private:
    float dragStartValue_ = 0;
};

} // namespace kb
