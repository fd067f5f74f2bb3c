/*
 * Turns a drag into a scroll value, and the value into the handle's anchors. A press stores the
 * current value; each drag then adds the whole movement since that press and hands the sum to
 * setValue.
 */
#include "ui/scrollbar.h"

#include "ui/layout.h"

#include <cmath>

namespace kb {

KB_REGISTER(Scrollbar, KB_BASE(Selectable), KB_OP(setValue), KB_FIELD(value), KB_FIELD(size),
            KB_FIELD(numberOfSteps))

float Scrollbar::constrained(float v) const {
    v = clamp01(v);
    if (numberOfSteps > 1) {
        const float steps = float(numberOfSteps - 1);
        // With 5 positions steps is 4, so 0.6 becomes round(2.4) / 4 = 0.5.
        v = std::round(v * steps) / steps;
    }
    return v;
}

void Scrollbar::updateVisuals() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    const float share = clamp01(size);
    const float start = clamp01(value) * (1 - share);
    // Size 0.2 and value 0.5 span 0.4 to 0.6; at value 1 the handle ends at the track's end.
    ui_detail::setAxisAnchors(*handle, direction, start, start + share);
}

void Scrollbar::onPointerDown(const PointerEvent& event) {
    (void)event;
    dragStartValue_ = value;
}

void Scrollbar::onDrag(const PointerEvent& event) {
    if (!isInteractable()) return;
    const ui_detail::Frame f = ui_detail::frameOf(gameObject());
    const Rect r = f.toScreen(f.layout);
    const bool vertical = ui_detail::isVertical(direction);
    // The handle travels the track's length less its own.
    const float freeLength = (vertical ? r.height : r.width) * (1 - clamp01(size));
    // At size 1 the handle fills the track and cannot move; dividing would fail.
    if (!(freeLength > 0)) return;
    const Vec2 moved = event.position - event.pressPosition;
    float fraction = (vertical ? moved.y : moved.x) / freeLength;
    if (ui_detail::isReversed(direction)) fraction = -fraction;
    // From the value at the press, so steps do not swallow small moves.
    setValue(dragStartValue_ + fraction);
}

} // namespace kb
