#pragma once
// The parking map: 30 levels, cleared counter LevelMode1Cleared; its current level's lock
// look goes at once in the reveal.

#include "flow/level_map.h"

namespace kb {

class Button;

class ParkingMode : public LevelMap {
    KB_BEHAVIOUR(ParkingMode)
public:
    static inline Handle<ParkingMode> instance;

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
