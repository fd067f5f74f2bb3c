#pragma once
// The orbit camera of the garage: a finger or the mouse dragged across the garage turns
// the camera around the shown car (sideways: around it; up and down: higher or lower, within
// limits), always at the same distance and looking at it. The drags reach it through the
// garage's OrbitDragArea, the widget behind every panel. While disabled it ignores drags.

#include "core/core.h"

namespace kb {

class TouchOrbitCamera : public Behaviour {
    KB_BEHAVIOUR(TouchOrbitCamera)
public:
    static inline Handle<TouchOrbitCamera> instance;

    Transform* target = nullptr;   // circled and looked at
    float degreesPerPixel = 0.25f; // turn per screen pixel dragged
    float minPitch = 5;            // degrees above the target's level
    float maxPitch = 45;

    void awake() override;
    // Takes the current pose as the orbit's start: distance, heading and height.
    void onEnable() override;

    // A drag of the pointer by `deltaPixels` (screen pixels, y up).
    void drag(Vec2 deltaPixels);

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

private:
    float yaw_ = 0;   // degrees: heading of the camera seen from the target
    float pitch_ = 0; // degrees above the target
    float distance_ = 0;
    void place();
};

} // namespace kb
