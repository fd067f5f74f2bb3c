// The on-screen wheel. The turn is accumulated from the change of the finger's angle
// about the wheel's centre between events, so the wheel can be wound past half a turn
// without the angle wrapping.

#include "vehicle/steering_wheel.h"

#include "core/clock.h"
#include "ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace kb {

KB_REGISTER(SteeringWheel, KB_OP(reset), KB_FIELD(input), KB_FIELD(maximumSteeringAngle))

float SteeringWheel::angleAt(Vec2 p) const {
    Vec2 centre{0, 0};
    if (auto* rt = gameObject().getComponent<RectTransform>()) centre = rt->screenRect().center();
    const Vec2 d = p - centre;
    return std::atan2(d.y, d.x) * kRadToDeg;
}

void SteeringWheel::applyAngle(float wheelDegrees) {
    const float limit = maximumSteeringAngle > 0 ? maximumSteeringAngle : 1.0f;
    wheelAngle_ = std::clamp(wheelDegrees, -limit, limit);
    input = wheelAngle_ / limit;
    showInput();
}

void SteeringWheel::showInput() {
    if (input == shownInput_) return;
    shownInput_ = input;
    const float limit = maximumSteeringAngle > 0 ? maximumSteeringAngle : 1.0f;
    // The graphic turns clockwise for a right turn: a negative roll about the view axis.
    transform().setLocalEulerAngles({0, 0, -std::clamp(input, -1.0f, 1.0f) * limit});
}

void SteeringWheel::reset() {
    pointer_ = kNoPointer;
    applyAngle(0);
}

void SteeringWheel::onPointerDown(const PointerEvent& event) {
    if (held()) return; // one hand on the wheel
    pointer_ = event.pointerId;
    lastPointerAngle_ = angleAt(event.position);
}

void SteeringWheel::onDrag(const PointerEvent& event) {
    if (event.pointerId != pointer_) return;
    const float now = angleAt(event.position);
    float change = now - lastPointerAngle_;
    if (change > 180) change -= 360;
    if (change < -180) change += 360;
    lastPointerAngle_ = now;
    // Screen angles grow counter-clockwise; the wheel's grow clockwise.
    applyAngle(wheelAngle_ - change);
}

void SteeringWheel::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointer_) pointer_ = kNoPointer;
}

void SteeringWheel::update() {
    showInput(); // also an input set from outside (the autopilot, a script's hold)
    if (held() || wheelAngle_ == 0) return;
    // Unscaled: the wheel springs back at the same pace in slow motion.
    const float step = returnSpeed * Time::unscaledDeltaTime();
    if (std::fabs(wheelAngle_) <= step)
        applyAngle(0);
    else
        applyAngle(wheelAngle_ > 0 ? wheelAngle_ - step : wheelAngle_ + step);
}

void SteeringWheel::onDisable() {
    reset();
}

} // namespace kb
