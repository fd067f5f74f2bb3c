/*
 * Moves the camera first and turns it second, so the aim is taken from this frame's position; a
 * null pointer skips its step.
 */
#include "garage/garage_camera_lerp.h"

namespace kb {

KB_REGISTER(GarageCameraLerp, KB_FIELD(smoothTime), KB_FIELD(target), KB_FIELD(currentTarget))

void GarageCameraLerp::update() {
    Transform& self = transform();
    if (currentTarget)
        self.setPosition(lerpClamped(self.position(), currentTarget->position(),
                                     smoothTime * Time::deltaTime()));
    if (target) self.lookAt(target->position());
}

} // namespace kb
