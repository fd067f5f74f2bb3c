#pragma once
// Glides the garage camera to a camera station and keeps it looking at a target: every
// frame while enabled the camera moves towards currentTarget by smoothTime x frame time
// (at most all the way) and turns to look at target.

#include "core/core.h"

namespace kb {

class GarageCameraLerp : public Behaviour {
    KB_BEHAVIOUR(GarageCameraLerp)
public:
    Transform* target = nullptr;        // looked at
    Transform* currentTarget = nullptr; // moved towards
    float smoothTime = 0.3f;            // lerp factor per second

    void update() override;

    void SwitchTarget(Transform* transform) { currentTarget = transform; }
    // The operation's given name, spelling kept.
    void setLookAtTraget(Transform* transform) { target = transform; }
};

} // namespace kb
