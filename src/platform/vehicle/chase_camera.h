#pragma once
// The camera that follows the player car from behind: `distance` metres back and
// `height` metres up from the car, looking along the car's heading tilted down by
// `pitch` degrees. It glides after the car in lateUpdate (game time, so slow motion
// slows it too) and writes the transform of its own object, which carries the render
// Camera. A glide camera that takes over disables this behaviour.

#include "core/object.h"

namespace kb {

class ChaseCamera : public Behaviour {
    KB_BEHAVIOUR(ChaseCamera)
public:
    float distance = 6.5f;       // metres behind the car
    float height = 2.5f;         // metres above the car
    float pitch = 10;            // degrees, looking down
    float positionSmoothing = 8; // per second: how fast it closes on its place
    float rotationSmoothing = 5; // per second: how fast it turns after the car
    Transform* target = nullptr; // follows this instead of the player car when set
    bool lookBack = false;       // sits ahead of the car looking back (cuts, no glide)

    // Jumps to the place behind the target at once (a new car, a cut).
    void snap();

    void onEnable() override;
    void lateUpdate() override;

private:
    Transform* currentTarget() const;

    Handle<GameObject> followed_; // the target last frame; a change snaps
    float yaw_ = 0;
    bool snapNext_ = true;
    bool lookingBack_ = false;
};

} // namespace kb
