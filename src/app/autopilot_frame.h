#pragma once
// The ground-plane geometry and the clock that every part of the autopilot shares: the
// driver judges the road flat (heights play no part in where it steers or stops), and it
// counts physics steps rather than seconds so that a run is the same on every machine.

#include "core/math.h"
#include "vehicle/vehicle_controller.h"

#include <cmath>

namespace kb::pilot {

// The autopilot's own clock: physics steps since it was made, and the length of the last.
struct Clock {
    long long step = 0;
    float dt = 0.02f;
    // Whole steps in `seconds` at the current step length.
    long long steps(float seconds) const { return (long long)(seconds / dt); }
};

inline Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

inline Vec3 flatUnit(Vec3 v) {
    const Vec3 f = flat(v);
    const float len = f.length();
    return len > 1e-6f ? f / len : Vec3{0, 0, 1};
}

// Where the car stands and which way it faces, on the ground plane.
struct CarFrame {
    Vec3 position; // body centre
    Vec3 rearAxle;
    Vec3 forward;
    Vec3 right;
    float wheelbase;
};

inline CarFrame frameOf(const VehicleController& car) {
    const float yaw = car.transform().rotation().yawDegrees() * kDegToRad;
    CarFrame f;
    f.forward = {std::sin(yaw), 0, std::cos(yaw)};
    f.right = {std::cos(yaw), 0, -std::sin(yaw)};
    f.position = flat(car.transform().position());
    f.wheelbase = car.wheelbase > 0.1f ? car.wheelbase : 2.6f;
    f.rearAxle = f.position - f.forward * (f.wheelbase * 0.5f);
    return f;
}

} // namespace kb::pilot
