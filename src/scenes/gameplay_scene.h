#pragma once
// The builder of a gameplay scene: the in-level display with the gameplay manager, the
// driving display and controls, the pause panel, the rule monitor's notifications, the
// cameras, the navigation arrow, the environment and every level of a level file, plus
// the car templates of data/cars.json.

#include "core/engine.h"
#include "data/car_data.h"
#include "data/level_data.h"

#include <vector>

namespace kb {

// Builds the whole scene for `env` (one of `levels`' environments).
void buildGameplayScene(Scene& scene, const LevelFile& levels, const EnvironmentSpec& env,
                        const std::vector<CarEntry>& cars);

// The drivable player car of `car`: the vehicle layer's car with the game's player-car
// behaviours, built inactive so that the gameplay manager places it before it starts.
// `viewpoints` are the finish-scene viewpoints relative to the car.
ObjectTemplate playerCarTemplate(const CarEntry& car, const std::vector<ViewpointSpec>& viewpoints);

} // namespace kb
