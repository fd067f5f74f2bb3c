#pragma once
// How far a car may steer: its wheels' lock at rest and at speed. The game chooses the lock
// of each car and hands it to VehicleController::setSteeringLock.

namespace kb {

struct SteeringLock {
    float maxSteerAngle = 40;       // degrees, at rest and low speed
    float highSpeedSteerAngle = 40; // degrees, at and above the high-speed point
};

} // namespace kb
