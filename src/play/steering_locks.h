#pragma once
// How far the player's car may steer in each play mode. Lessons and parking want tight
// manoeuvres, the licence test a little less, and the self-made courses are driven at
// speed, so their cars steer least. Both the low-speed and the high-speed lock take the
// value.

#include "vehicle/steering_lock.h"

namespace kb {

// The lock for a play mode number (the stored float "Mode"): 0 lesson and 1 parking
// give 40 degrees, 3 licence 35, anything else (2, self-creative) 20.
constexpr SteeringLock steeringLockForMode(float mode) {
    if (mode == 0.0f || mode == 1.0f) return {40, 40};
    if (mode == 3.0f) return {35, 35};
    return {20, 20};
}

} // namespace kb
