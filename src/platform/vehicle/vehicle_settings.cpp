// The process-wide driving-control settings.

#include "vehicle/vehicle_settings.h"

namespace kb {

VehicleSettings& VehicleSettings::get() {
    static VehicleSettings settings;
    return settings;
}

void VehicleSettings::reset() {
    get() = VehicleSettings{};
}

} // namespace kb
