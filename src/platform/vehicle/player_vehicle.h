#pragma once
// The registry of the car the player drives: at most one at a time. A car flagged
// isPlayer registers itself when it becomes active; the handle reads empty once that
// car is destroyed, so every caller tests active() for null.

#include "core/handle.h"

namespace kb {

class VehicleController;

class PlayerVehicle {
public:
    static VehicleController* active();
    // Makes this car the player's (null clears the registry).
    static void setActive(VehicleController* car);

private:
    static inline Handle<VehicleController> active_;
};

} // namespace kb
