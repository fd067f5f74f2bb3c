#pragma once
// The street furniture and plants an environment is dressed with: trees and benches along
// the town's pavements, hedges at the buildings' corners, bins between the benches, and
// trees and benches round the car park and the airport. Placed by rule from the
// environment's blocks (the same blocks give the same props), so the level files need not
// list them; the level check (level_check.h) keeps them off lanes, routes and rule
// volumes. Each prop is a model name and a footprint on the ground.

#include "data/level_data.h"

#include <string>
#include <vector>

namespace kb {

struct PropSpec {
    std::string model; // a model of assets/models ("tree", "bench", "bin", "hedge")
    VolumeSpec volume; // its footprint: centre on the ground, size, yaw (the model's +x
                       // runs along the footprint's x)
};

// What the levels of a file put on the ground, where no prop may stand: each level's
// start (a car there), checkpoints, boxes, obstacles, sign posts, rule volumes,
// pedestrian paths and far-side volumes.
std::vector<VolumeSpec> levelFootprints(const LevelFile& file);

// The props of `env`; none stands on a paved surface, a solid block or `keepClear`.
std::vector<PropSpec> townProps(const EnvironmentSpec& env,
                                const std::vector<VolumeSpec>& keepClear = {});

} // namespace kb
