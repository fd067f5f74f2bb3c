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
//   "Data Error"   shown in place of a gameplay scene whose data was refused: the file,
//                  where in it and why, and a way back to the garage
//
// The data files are read and validated once, at registration: a scene whose files are
// bad is not registered (the log names the file, the field and the reason) and is never
// entered; loading it by any way (the loading panel, the result screen, --scene, a
// script) shows the "Data Error" scene in its place.

#include "data/data_directory.h"
#include "data/data_error.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Engine;

inline constexpr std::string_view kDataErrorScene = "Data Error";

// Registers every scene of this file's list whose data is good, and has the engine and
// the loading panel show the "Data Error" scene for the others.
void registerGameScenes(Engine& engine);

// A gameplay scene that registration refused, and why.
struct SceneRefusal {
    std::string scene; // empty: a load whose routing named no scene
    DataError error;   // no file: a load that failed with no file to blame
    // "scene 'Day' was refused: file:line:column: field: reason", or what a failed load
    // waited for.
    std::string message() const;
};
// Every scene the last registration refused.
const std::vector<SceneRefusal>& refusedScenes();
// Why `scene` was refused; null when it was not.
const DataError* sceneRefusal(std::string_view scene);
// The failed loads this run showed the "Data Error" scene for, oldest first: a refused
// scene asked for, or a loading bar that stayed full (its scene and reason).
const std::vector<SceneRefusal>& dataErrorsShown();

// Every file of the data directory the game reads, checked as the game reads it and
// more: cars, earnings, daily rewards, lessons, level maps, and each level file with
// its scenes' modes and environments, the placement check and the map-button check.
struct DataCheck {
    std::vector<std::string> files; // the files read
    std::vector<DataError> problems;
};
DataCheck checkGameData();
// Runs checkGameData and prints each problem on a line of its own (DataError::message())
// and then a one-line summary; returns the exit status, 1 when any problem was found.
int printDataCheck(std::ostream& out);

// The play mode a gameplay scene is played in ("Car_Parking": 1), or none for another scene.
std::optional<int> gameplaySceneMode(std::string_view scene);

// The number of levels a registered gameplay scene holds (0 for an unknown scene).
int levelCount(std::string_view scene);

// Loads `scene` when it has level data for `levelIndex`; otherwise logs a line naming
// the mode and the index and returns false, and the current scene stays. A scene whose
// data was refused returns false too, with the data error panel on its way instead.
bool loadGameplayLevel(Engine& engine, std::string_view scene, int levelIndex);

// The gameplay scene built last in this run (what a restart from the result screen
// reloads); before any, the scene of the stored mode: 1 "Car_Parking", 3 "License Mode",
// otherwise "Day".
std::string lastGameplayScene();
void rememberGameplayScene(std::string_view scene);

} // namespace kb
