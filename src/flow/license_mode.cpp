/*
 * Runs the shared level map under the licence rules, where both the wrap and the walk of
 * selectLevel follow the number of entries.
 */
#include "flow/license_mode.h"

#include "menus/ui_manager.h"
#include "state/keys.h"
#include "ui/button.h"

namespace kb {

KB_REGISTER(LicenseMode, KB_BASE(LevelMap), KB_OP(checkParkingModeLevel),
            KB_OP(backVehicleSelection), KB_FIELD(backButton), KB_INSTANCE(instance))

void LicenseMode::awake() {
    if (!instance) instance = this;
}

const LevelMap::MapRules& LicenseMode::rules() const {
    // With 20 entries, counter 19 still names the last level, while counter 20 equals the entry
    // count and sends the target back to level 0.
    static const MapRules r{.counterKey = keys::LevelMode3Cleared,
                            .walkEveryEntry = true,
                            .wrapAtEntryCount = true,
                            .scrollAtOnceAt = 19};
    return r;
}

GameObject* LicenseMode::panel() const {
    return UIManager::instance ? UIManager::instance->licensePanel : nullptr;
}

void LicenseMode::checkParkingModeLevel() {
    checkUnlockLevel();
}

void LicenseMode::backVehicleSelection() {
    backToVehicleSelection();
}

} // namespace kb
