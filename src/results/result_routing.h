#pragma once
// Where the result screen goes once the player leaves it: the scene that Next, a restart, a
// skip or the win card's replay loads for the mode and level just played, the level
// counters a win moves on, and the one trip to the garage of a fresh install. How many
// levels a mode has and where a parking level is played come from the level catalogue
// (data/level_maps.json); self-creative mode has no map and keeps its fixed run of missions.
// Modes: 0 lessons, 1 parking, 2 self-creative, 3 licence.

#include "data/level_catalogue.h"

#include <string_view>

namespace kb {

class PrefStore;

namespace resultRouting {

// Self-creative missions in a run; the mission counter wraps to 0 after the last.
inline constexpr int kSelfCreativeMissions = 30;

// The last level of `mode`: its map's size minus one. A map that did not load (the
// catalogue logged why) is logged once more here and counts the levels the game ships
// with, so a player who just finished a level can still go on or replay it. -1 for a mode
// the game does not have.
int lastLevel(const LevelCatalogue& catalogue, int mode);

// Whether Next or a skip moves the selected level on from `level`: up to one past the
// mode's last level, which then routes to the garage.
bool advancesFrom(const LevelCatalogue& catalogue, int mode, int level);

// The scene Next loads for `mode` and the new `level`; a lesson level with a sign cutscene
// goes through it; past the last level, the garage.
std::string_view nextLevelScene(const LevelCatalogue& catalogue, int mode, int level);
// The scene a skip loads: as Next, but a lesson level goes straight to the lesson scene.
std::string_view skipScene(const LevelCatalogue& catalogue, int mode, int level);
// The scene a restart loads for `mode` and the unchanged `level`: a parking level replays
// where its map places it, at the airport or in the car park.
std::string_view restartScene(const LevelCatalogue& catalogue, int mode, int level);
// The win card's replay, offered in lesson mode: the lesson scene for a lesson level.
std::string_view lessonReplayScene(const LevelCatalogue& catalogue, int level);

// After a win of the selected level: the mode's cleared counter moves on when the level
// was the furthest reached (a replay changes nothing); in self-creative mode the mission
// counter moves on and wraps.
void recordWin(PrefStore& store);

// The third use of Next in the game's life goes to the garage, once. True when this press
// is that one (it is then marked done); an earlier press is counted.
bool takesFreshInstallDetour(PrefStore& store);

} // namespace resultRouting
} // namespace kb
