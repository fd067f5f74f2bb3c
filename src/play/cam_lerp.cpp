/*
 * Moves the camera toward the viewpoint chosen by num, by a larger share each physics step as t
 * grows. Setting t back to 0 restarts the glide from wherever the camera is, so a change of
 * viewpoint causes no jump.
 */
#include "play/cam_lerp.h"

#include <cmath>

namespace kb {

KB_REGISTER(CamLerp, KB_OP(OnNext), KB_OP(OnPrevious), KB_OP(GetNextPosition), KB_FIELD(t),
            KB_FIELD(time2reach), KB_FIELD(num), KB_FIELD(parent), KB_FIELD(particles),
            KB_INSTANCE(instance))

namespace {

// Spherical interpolation of two points seen from the origin: the direction turns
// along the great circle while the length moves linearly.
Vec3 slerpPoint(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    const float la = a.length();
    const float lb = b.length();
    // A point at the origin has no direction to normalize, so blend straight.
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    const Vec3 na = a / la;
    const Vec3 nb = b / lb;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, dot(na, nb)));
    const float angle = std::acos(c);
    const float length = lerp(la, lb, t);
    if (angle < 1e-4f) return lerp(na, nb, t).normalized() * length;
    Vec3 axis = cross(na, nb);
    if (axis.lengthSquared() < 1e-12f) {
        // Opposite directions: any axis at right angles will do.
        axis = cross(na, std::fabs(na.x) < 0.9f ? Vec3::right() : Vec3::up());
    }
    const Quat turn = Quat::axisAngle(axis, angle * t * kRadToDeg);
    return turn.rotate(na) * length;
}

} // namespace

void CamLerp::awake() {
    if (!instance) instance = this;
}

void CamLerp::start() {
    if (!instance) instance = this;
}

int CamLerp::lastIndex() const {
    return parent ? parent->childCount() - 1 : -1;
}

void CamLerp::fixedUpdate() {
    if (time2reach > 0) {
        t += Time::fixedDeltaTime() / time2reach;
    } else {
        if (!warnedTime_) {
            Log::warning("CamLerp: time2reach is not above 0; the camera jumps to its viewpoint");
            warnedTime_ = true;
        }
        t = 1;
    }
    if (!parent) return;
    Transform* view = parent->child(num);
    if (!view) return;

    Transform& self = transform();
    // The blend starts from the current position, not the glide's first one, so t is the share of
    // the remaining way covered in this step: half of it at t = 0.5, and from t = 1 the camera
    // sits on the viewpoint.
    self.setPosition(slerpPoint(self.position(), view->position(), t));
    self.setRotation(slerp(self.rotation(), view->rotation(), clamp01(t)));
}

void CamLerp::OnNext() {
    t = 0;
    // Without viewpoints lastIndex() is -1, and the outer max keeps num at 0.
    num = std::max(0, std::min(num + 1, lastIndex()));
}

void CamLerp::OnPrevious() {
    t = 0;
    num = std::max(num - 1, 0);
}

Transform* CamLerp::GetNextPosition() {
    if (num >= lastIndex()) num = 0;
    t = 0;
    return parent ? parent->child(num) : nullptr;
}

} // namespace kb
