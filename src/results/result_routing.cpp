// The result screen's routes and the progress a win records (see result_routing.h).

#include "results/result_routing.h"

#include "core/log.h"
#include "flow/loading_panel.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "state/scene_names.h"

#include <string>

namespace kb::resultRouting {

namespace {

// The level maps the game ships with: what a map that did not load stands for.
constexpr int kShippedLessonLevels = 30;
constexpr int kShippedParkingLevels = 30;
constexpr int kShippedLicenceLevels = 20;

// Returns a count, not an index: a map of 20 entries gives 20, and lastLevel subtracts one to get
// 19.
int mapLevels(const std::vector<MapButton>& map, std::string_view name, int shipped) {
    if (!map.empty()) return int(map.size());
    Log::warning("Win_Lose_Canvas: the " + std::string(name) +
                 " map has no levels; routing by the " + std::to_string(shipped) +
                 " levels the game ships with");
    return shipped;
}

// Where a parking level is played. The shipped maps place odd levels at the airport (the
// catalogue refuses a parking map that does not), which stands in for a map that did not
// load.
bool atTheAirport(const LevelCatalogue& catalogue, int level) {
    // The level must not be negative, since only the upper end is checked before indexing;
    // restartScene tests for that first. Without a map, level 7 is at the airport and level 8 is
    // not. A level past the end of a loaded map is not at the airport.
    const std::vector<MapButton>& map = catalogue.parkingMap;
    if (map.empty()) return level % 2 == 1;
    return level < int(map.size()) &&
           map[std::size_t(level)].environment == LevelEnvironment::airport;
}

} // namespace

int lastLevel(const LevelCatalogue& catalogue, int mode) {
    switch (mode) {
    case 0:
        return mapLevels(catalogue.lessonMap, "lesson", kShippedLessonLevels) - 1;
    case 1:
        return mapLevels(catalogue.parkingMap, "parking", kShippedParkingLevels) - 1;
    case 2:
        return kSelfCreativeMissions - 1;
    case 3:
        return mapLevels(catalogue.licenseMap, "licence", kShippedLicenceLevels) - 1;
    default:
        // With -1 as the last level, no level from 0 up counts as being inside an unknown mode, so
        // advancesFrom refuses to move on.
        return -1;
    }
}

bool advancesFrom(const LevelCatalogue& catalogue, int mode, int level) {
    // The comparison includes the last level on purpose of routing: with 29 as the last, a move
    // from 29 gives 30, which nextLevelScene sends to the garage. From 30 there is no further
    // move, so the selected level stops there.
    return level <= lastLevel(catalogue, mode);
}

// Self-creative and licence levels, next and replayed alike, are played in their mode's one
// scene while a level is left; past the last, the garage.
namespace {
// Call this for modes 2 and 3 only, as anything but 2 gets the licence scene. There is no lower
// bound, so a negative level also gets the mode's scene.
std::string_view ownModeScene(int mode, int level, int last) {
    if (level > last) return sceneNames::Garage;
    return mode == 2 ? sceneNames::SelfCreativeMode : sceneNames::LicenseMode;
}
} // namespace

// Expects the level after it has been moved on. Running past the last level is the normal end of a
// mode and goes to the garage without a log line; a negative lesson or parking level, or an
// unknown mode, breaks out of the switch and is logged.
std::string_view nextLevelScene(const LevelCatalogue& catalogue, int mode, int level) {
    const int last = lastLevel(catalogue, mode);
    switch (mode) {
    case 0:
        if (level > last) return sceneNames::Garage;
        if (level >= 0)
            return LoadingPanel::isCutsceneLevel(level) ? sceneNames::LessonsCutscene
                                                        : sceneNames::Day;
        break;
    case 1:
        if (level > last) return sceneNames::Garage;
        if (level >= 0) return sceneNames::CarParking;
        break;
    case 2:
    case 3:
        return ownModeScene(mode, level, last);
    default:
        break;
    }
    Log::warning("Win_Lose_Canvas: no next scene for mode " + std::to_string(mode) + " level " +
                 std::to_string(level) + "; going to the garage");
    return sceneNames::Garage;
}

std::string_view skipScene(const LevelCatalogue& catalogue, int mode, int level) {
    if (mode != 0) return nextLevelScene(catalogue, mode, level);
    // Lessons are the only mode where a skip differs from Next, because the sign cutscene is left
    // out. Levels outside the map go to the garage without a log line.
    return level >= 0 && level <= lastLevel(catalogue, 0) ? sceneNames::Day : sceneNames::Garage;
}

std::string_view restartScene(const LevelCatalogue& catalogue, int mode, int level) {
    const int last = lastLevel(catalogue, mode);
    switch (mode) {
    case 0:
        if (level >= 0 && level <= last) return sceneNames::Day;
        break;
    case 1:
        // The range test also guards atTheAirport, which indexes the map. A lesson or parking
        // level past the last is logged here, unlike in nextLevelScene, since there is no such
        // level to replay.
        if (level >= 0 && level <= last)
            return atTheAirport(catalogue, level) ? sceneNames::Airport : sceneNames::CarParking;
        break;
    case 2:
    case 3:
        return ownModeScene(mode, level, last);
    default:
        break;
    }
    Log::warning("Win_Lose_Canvas: no level to replay for mode " + std::to_string(mode) +
                 " level " + std::to_string(level) + "; going to the garage");
    return sceneNames::Garage;
}

std::string_view lessonReplayScene(const LevelCatalogue& catalogue, int level) {
    if (level >= 0 && level <= lastLevel(catalogue, 0)) return sceneNames::Day;
    Log::warning("Win_Lose_Canvas: victory restart of level " + std::to_string(level) +
                 " has no lesson level; going to the garage");
    return sceneNames::Garage;
}

// Must run before SelectedLevel is moved on. With the counter and the selected level both at 5,
// the counter becomes 6; had the selection already gone to 6, nothing would match and the win
// would be lost. A repeated call changes nothing in modes 0, 1 and 3, but in mode 2 it moves the
// mission on each time.
void recordWin(PrefStore& p) {
    const float selected = p.getFloat(keys::SelectedLevel);
    auto advanceIfFurthest = [&](std::string_view key) {
        if (p.getFloat(key) == selected) p.setFloat(key, p.getFloat(key) + 1);
    };
    switch (int(p.getFloat(keys::Mode))) {
    case 0:
        advanceIfFurthest(keys::LevelMode0Cleared);
        break;
    case 1:
        advanceIfFurthest(keys::LevelMode1Cleared);
        break;
    case 2: {
        float mission = p.getFloat(keys::SelfCreativeMission) + 1;
        // Missions run from 0 to 29, so a win of mission 29 gives 30 and wraps to 0.
        if (int(mission) >= kSelfCreativeMissions) mission = 0;
        p.setFloat(keys::SelfCreativeMission, mission);
        break;
    }
    case 3:
        advanceIfFurthest(keys::LevelMode3Cleared);
        break;
    default:
        break;
    }
}

// Call once per press, because asking also counts. Starting from 0, the first two calls raise the
// counter to 1 and then 2 and return false; the third finds 2, sets NormalVisit and returns true.
// From then on the first line answers false.
bool takesFreshInstallDetour(PrefStore& p) {
    if (p.getInt(keys::NormalVisit) == 1) return false;
    if (p.getInt(keys::NormalVisitCounter) > 1) {
        p.setInt(keys::NormalVisitCounter, 2);
        p.setInt(keys::NormalVisit, 1);
        return true;
    }
    p.setInt(keys::NormalVisitCounter, p.getInt(keys::NormalVisitCounter) + 1);
    return false;
}

} // namespace kb::resultRouting
