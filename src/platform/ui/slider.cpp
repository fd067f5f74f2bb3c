/*
 * Maps a pointer position to a value, and the value to the fill and handle anchors. Press and drag
 * share one path: the point becomes a fraction of the box on screen, the fraction a value between
 * the limits, and setValue takes it.
 */
#include "ui/slider.h"

#include "ui/layout.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REGISTER(Slider, KB_BASE(Selectable), KB_OP(setValue), KB_FIELD(value), KB_FIELD(minValue),
            KB_FIELD(maxValue), KB_FIELD(wholeNumbers))

float Slider::constrained(float v) const {
    // Limits may be given in either order.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (maxValue == minValue) return 0;
    // Swapped limits work too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float fraction) {
    setValue(lerp(minValue, maxValue, clamp01(fraction)));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) ui_detail::setAxisAnchors(*fill, direction, 0, t);
    if (RectTransform* handle = handleRect.get())
        ui_detail::setAxisAnchors(*handle, direction, t, t);
}

void Slider::followPointer(Vec2 p) {
    const ui_detail::Frame f = ui_detail::frameOf(gameObject());
    const Rect r = f.toScreen(f.layout);
    const bool vertical = ui_detail::isVertical(direction);
    const float length = vertical ? r.height : r.width;
    if (!(length > 0)) return;
    float t = vertical ? (p.y - r.y) / length : (p.x - r.x) / length;
    // Right to left, a point a quarter of the way from the left edge gives 0.75.
    if (ui_detail::isReversed(direction)) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& event) {
    if (isInteractable()) followPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    if (isInteractable()) followPointer(event.position);
}

} // namespace kb
