#pragma once
// The game's level catalogue from data/: the lesson names and descriptions (lessons.json)
// and the buttons of the three level maps with their environments and scroll positions
// (level_maps.json). Loaded once; a file that does not load leaves its part empty and the
// reason in the log.

#include "data/data_error.h"
#include "state/level_environment.h"

#include <filesystem>

#include <string>
#include <vector>

namespace kb {

struct LessonText {
    std::string name;        // "STOP SIGN"
    std::string description; // what the lesson teaches, shown before the level
    std::string sign;        // its sign picture ("tutorial_stop")
};

struct MapButton {
    LevelEnvironment environment = LevelEnvironment::DAY;
    float lerpAmount = 0; // scroll position (0 to 1) at which the level is centred
};

struct LevelCatalogue {
    std::vector<LessonText> lessons;   // one per lesson level (30)
    std::vector<MapButton> lessonMap;  // 30
    std::vector<MapButton> parkingMap; // 30
    std::vector<MapButton> licenseMap; // 20
};

// The catalogue of the data directory in use (dataDirectory()).
const LevelCatalogue& levelCatalogue();

// Reads the catalogue of `dir` afresh; every fault is logged and added to `problems`.
LevelCatalogue loadLevelCatalogue(const std::filesystem::path& dir,
                                  std::vector<DataError>& problems);

} // namespace kb
