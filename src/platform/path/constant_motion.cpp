#include "path/constant_motion.h"

#include "core/clock.h"

namespace kb {

KB_REGISTER(ConstantMotion)

void ConstantMotion::update() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    Transform& t = transform();
    if (velocity != Vec3{}) {
        const Vec3 step = velocity * dt;
        t.setPosition(t.position() + (space == Space::Self ? t.rotation().rotate(step) : step));
    }
    if (angularVelocity != Vec3{}) {
        const Quat turn = Quat::euler(angularVelocity * dt);
        // Self turns about the object's own axes; World about the world's.
        t.setRotation(
            (space == Space::Self ? t.rotation() * turn : turn * t.rotation()).normalized());
    }
}

} // namespace kb
