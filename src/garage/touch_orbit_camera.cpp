/*
 * Holds the camera on a sphere around the target, described by yaw, pitch and distance. Enabling
 * derives the three from the current pose without moving the camera; a drag then changes the
 * angles and places the camera from them. A distance of 0 turns dragging off.
 */
#include "garage/touch_orbit_camera.h"

#include <cmath>

namespace kb {

KB_REGISTER(TouchOrbitCamera, KB_FIELD(degreesPerPixel), KB_FIELD(minPitch), KB_FIELD(maxPitch),
            KB_INSTANCE(instance))

void TouchOrbitCamera::awake() {
    if (!instance) instance = this;
}

void TouchOrbitCamera::onEnable() {
    if (!target) return;
    const Vec3 offset = transform().position() - target->position();
    distance_ = offset.length();
    if (distance_ < 1e-3f) {
        Log::warning("TouchOrbitCamera: the camera stands on its target; orbit off");
        distance_ = 0;
        return;
    }
    // Yaw 0 lies on the target's +z side: an offset of (3, 0, 3) gives 45 degrees.
    yaw_ = std::atan2(offset.x, offset.z) * kRadToDeg;
    // Rounding could push the ratio just past 1, where asin returns NaN.
    pitch_ = std::clamp(std::asin(std::clamp(offset.y / distance_, -1.0f, 1.0f)) * kRadToDeg,
                        minPitch, maxPitch);
}

void TouchOrbitCamera::drag(Vec2 deltaPixels) {
    if (!isActiveAndEnabled() || !target || distance_ <= 0) return;
    // Dragging right pulls the near side of the car to the right: the camera goes left.
    yaw_ = std::remainder(yaw_ - deltaPixels.x * degreesPerPixel, 360.0f);
    pitch_ = std::clamp(pitch_ - deltaPixels.y * degreesPerPixel, minPitch, maxPitch);
    place();
}

void TouchOrbitCamera::place() {
    if (!target || distance_ <= 0) return;
    const float y = yaw_ * kDegToRad;
    const float p = pitch_ * kDegToRad;
    const Vec3 offset{std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
    transform().setPosition(target->position() + offset * distance_);
    transform().lookAt(target->position());
}

} // namespace kb
