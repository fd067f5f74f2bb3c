/*
 * Supplies the shared LevelMap logic with what is specific to parking, its cleared counter and its
 * panel, and forwards its two scene operations to the base class.
 */
#include "flow/parking_mode.h"

#include "menus/ui_manager.h"
#include "state/keys.h"
#include "ui/button.h"

namespace kb {

KB_REGISTER(ParkingMode, KB_BASE(LevelMap), KB_OP(checkParkingModeLevel),
            KB_OP(backVehicleSelection), KB_FIELD(backButton), KB_INSTANCE(instance))

void ParkingMode::awake() {
    if (!instance) instance = this;
}

// The rules are built once and shared, so the returned reference stays valid after the call.
const LevelMap::MapRules& ParkingMode::rules() const {
    static const MapRules r{.counterKey = keys::LevelMode1Cleared};
    return r;
}

GameObject* ParkingMode::panel() const {
    return UIManager::instance ? UIManager::instance->parkingLevelsPanel : nullptr;
}

void ParkingMode::checkParkingModeLevel() {
    checkUnlockLevel();
}

void ParkingMode::backVehicleSelection() {
    backToVehicleSelection();
}

} // namespace kb
