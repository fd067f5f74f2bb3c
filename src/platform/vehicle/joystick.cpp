// The on-screen joystick: input is the finger's offset from the box centre over the
// stick's radius, clamped to the unit disc.

#include "vehicle/joystick.h"

#include "ui/rect_transform.h"

#include <cmath>

namespace kb {

KB_REGISTER(Joystick, KB_OP(reset), KB_FIELD(handleRange))

void Joystick::reset() {
    pointer_ = kNoPointer;
    input = {0, 0};
    placeHandle();
}

void Joystick::follow(Vec2 p) {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const Rect box = rt->screenRect();
    const float radius = 0.5f * std::min(box.width, box.height) * handleRange;
    if (radius <= 0) return;
    Vec2 offset = (p - box.center()) / radius;
    const float length = offset.length();
    if (length > 1) offset = offset / length;
    input = offset;
    placeHandle();
}

void Joystick::placeHandle() {
    if (!handle) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    // The knob lives in canvas units: the radius in the stick's own size, not pixels.
    const float radius = 0.5f * std::min(rt->sizeDelta.x, rt->sizeDelta.y) * handleRange;
    handle->anchoredPosition = input * radius;
}

void Joystick::onPointerDown(const PointerEvent& event) {
    if (held()) return;
    pointer_ = event.pointerId;
    follow(event.position);
}

void Joystick::onDrag(const PointerEvent& event) {
    if (event.pointerId == pointer_) follow(event.position);
}

void Joystick::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointer_) reset();
}

void Joystick::onDisable() {
    reset();
}

} // namespace kb
