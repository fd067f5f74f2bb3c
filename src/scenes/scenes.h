#pragma once
// The game's scenes by name, and the data directory they are built from.
//
//   "Day"          lesson mode (Mode 0): a small town, data/levels/day.json
//   "Car_Parking"  parking mode (Mode 1) in a car park   } one level list,
//   "Airport"      parking mode (Mode 1) at an airport   } data/levels/parking.json
//   "License Mode" licence mode (Mode 3) through the lesson town, data/levels/license.json
//   "Self Creative Mode"  self-creative mode (Mode 2): says that its course builder is not
//                  ready yet and leads back to the garage
//   "GameOver"     the outcome of the last level and a restart button
//
// The data files are read and validated once, at registration: a scene whose files are
// bad is not registered (the log names the file, the field and the reason), so loading
// it is refused and the game stays where it was.

#include "data/data_directory.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kb {

class Engine;

// Registers every scene of this file's list whose data is good.
void registerGameScenes(Engine& engine);

// The number of levels a registered gameplay scene holds (0 for an unknown scene).
int levelCount(std::string_view scene);

// Loads `scene` when it has level data for `levelIndex`; otherwise logs a line naming
// the mode and the index and returns false, and the current scene stays.
bool loadGameplayLevel(Engine& engine, std::string_view scene, int levelIndex);

// The gameplay scene built last in this run (what a restart from the result screen
// reloads); before any, the scene of the stored mode: 1 "Car_Parking", 3 "License Mode",
// otherwise "Day".
std::string lastGameplayScene();
void rememberGameplayScene(std::string_view scene);

} // namespace kb
