#pragma once
// A car's performance figures as a plain record. Nothing in the game fills or reads it
// yet; it is kept for the car statistics screens.

namespace kb {

struct VehicleInfo {
    float speed = 0;
    float acceleration = 0;
    float handling = 0;
    float grip = 0;

    // Copies the four figures of another record.
    void SetVehiclesDetails(const VehicleInfo& other) {
        speed = other.speed;
        acceleration = other.acceleration;
        handling = other.handling;
        grip = other.grip;
    }
};

} // namespace kb
