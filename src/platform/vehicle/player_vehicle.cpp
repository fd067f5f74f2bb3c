// The active player car. A handle, not a pointer, so that a car destroyed with its
// scene leaves the registry empty instead of dangling.

#include "vehicle/player_vehicle.h"

#include "vehicle/vehicle_controller.h"

namespace kb {

VehicleController* PlayerVehicle::active() {
    return active_.get();
}

void PlayerVehicle::setActive(VehicleController* car) {
    active_ = Handle<VehicleController>(car);
}

} // namespace kb
