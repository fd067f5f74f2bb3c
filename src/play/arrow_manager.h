#pragma once
// The navigation arrow: floats with the player's view and turns, about the vertical
// axis only, toward an aiming point that follows the current target smoothly. The
// aiming point keeps following the route while the arrow model is hidden, so anything
// that steers toward the route (an autopilot) can read currentTargetPosition().

#include "core/core.h"

namespace kb {

class ArrowManager : public Behaviour {
    KB_BEHAVIOUR(ArrowManager)
public:
    static inline Handle<ArrowManager> instance;

    Transform* currentTarget = nullptr; // what the arrow points at; none at the start
    Transform* waypointArrow = nullptr; // the arrow; its first child is the visible model
    Transform* arrowTarget = nullptr;   // aiming point, created at the scene start
    float arrowTargetSmooth = 5;        // follow rate of the aiming point, per second

    void awake() override;
    void start() override;
    void update() override;

    // Only stores the target; the smoothing hides the jump.
    void setCurrentTarget(Transform* target);
    void showArrow();
    void hideArrow();

    // Whether a live target is set.
    bool hasTarget() const;
    // The current target's world position (the route point to drive to), or the arrow's
    // own position when there is none.
    Vec3 currentTargetPosition() const;
    // The smoothed aiming point's world position.
    Vec3 aimPosition() const;

private:
    void setModelVisible(bool visible);
    // Clears currentTarget when its object was destroyed.
    void dropDeadTarget();

    Handle<GameObject> targetObject_;
    Transform* trackedTarget_ = nullptr;
    Transform* trackedAim_ = nullptr;
    Handle<GameObject> aimObject_;
};

} // namespace kb
