#pragma once
// The licence map: one button per entry of levels (20), cleared counter LevelMode3Cleared;
// it wraps at its entry count, and at N = 19 the unlock pass and the scroll start together.

#include "flow/level_map.h"

namespace kb {

class Button;

class LicenseMode : public LevelMap {
    KB_BEHAVIOUR(LicenseMode)
public:
    static inline Handle<LicenseMode> instance;

    Button* backButton = nullptr; // the back button

    void awake() override;
    // Re-runs the unlock pass (for scene events).
    void checkParkingModeLevel();
    // Back to the car panel.
    void backVehicleSelection();

protected:
    const MapRules& rules() const override;
    GameObject* panel() const override;
};

} // namespace kb
