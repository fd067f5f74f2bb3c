#pragma once
// The placement check of a level file, beyond what loading validates: where a level puts
// things must make sense in the environments it is played in.
//
//   - the start, every checkpoint centre and every box lie on a paved surface of each
//     environment (the town's streets, the car park's lot, the apron and taxiways): a
//     non-solid block at ground level at most 5 cm thick;
//   - no checkpoint, box, start, obstacle, sign post, rule volume, pedestrian path or
//     pedestrians' far-side volume stands on a solid block of an environment (a building,
//     a wall, a fence, a lamp);
//   - no obstacle (a parked car, a barrier) stands on a checkpoint or a box;
//   - no prop of an environment (town_props.h: trees, benches, bins, hedges) stands on
//     one of its traffic lanes, or on anything a level puts on the ground there (the
//     start, checkpoints, boxes, obstacles, sign posts, rule volumes, pedestrian paths);
//   - in a level that places the file's generic traffic, no parked car of it stands on the
//     start, a checkpoint, a box or the straight band a car drives between them, nor in a
//     solid block;
//   - the car at the start or at a checkpoint's centre does not stand in a volume it must
//     never enter (no entry, no passing, double line, bicycle path), and no box lies on
//     one or on a volume where stopping is judged broken (no parking, do not block).
//
// And the map check: every button of a level map has its level in the file.
// Problems are DataErrors naming the file, the field ("levels[3].route[1]") and why.

#include "data/data_error.h"
#include "data/level_data.h"

#include <string>
#include <vector>

namespace kb {

std::vector<DataError> checkLevelPlacement(const LevelFile& file);

// `buttons` buttons of map `mapKey` in `mapFile` against the levels of `levels`: one
// problem naming the buttons that have no level, or none.
std::vector<DataError> checkMapButtons(const std::string& mapFile, const std::string& mapKey,
                                       int buttons, const LevelFile& levels);

} // namespace kb
