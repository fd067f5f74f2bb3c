/*
 * Turns rotations back into Euler angles and blends between two rotations.
 */
#include "core/math.h"

namespace kb {

namespace {
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    const Vec3 f = rotate({0, 0, 1});
    const Vec3 u = rotate({0, 1, 0});
    // Rounding can push the value just past 1, where asin would give NaN.
    const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    const float yaw = std::atan2(f.x, f.z);
    // Roll from the up vector once pitch and yaw are removed.
    const Quat noRoll = Quat::yaw(yaw * kRadToDeg) * axisAngle({1, 0, 0}, pitch * kRadToDeg);
    const Vec3 localUp = noRoll.inverse().rotate(u);
    const float roll = std::atan2(-localUp.x, localUp.y);
    return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) close to 0, so a normalized linear blend replaces the
    // division below.
    if (d > 0.9995f) {
        return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

} // namespace kb
