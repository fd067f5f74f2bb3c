#pragma once
// The result screen's payments: the only place a finished level turns into coins. A visit
// fixes its earning once (LevelEarning: a won level's three-star earning from the earning
// table, 100 for a lost level, 500 in test mode), and each paying press adds it to the
// balance (TotalEarning), twice over after the doubling video. Which presses pay, and the
// locks that keep a visit from paying twice, are set out in win_lose_canvas.h.

#include "data/game_earning.h"

#include <vector>

namespace kb {

class PrefStore;

namespace resultPayments {

// The consolation of a lost level.
inline constexpr float kFailureEarning = 100;
// What every level earns in test mode.
inline constexpr float kTestModeEarning = 500;

// Fixes the visit's earning for a win of `level` and returns it; a level the table has no
// entry for pays 0, with a log line.
float fixWinEarning(PrefStore& store, const std::vector<GameEarning>& table, int level);
// Fixes the visit's earning for a lost level and returns it.
float fixLossEarning(PrefStore& store);
// Fixes the visit's earning in test mode and returns it.
float fixTestModeEarning(PrefStore& store);

// The visit's earning as fixed, and the balance.
float levelEarning(const PrefStore& store);
float balance(const PrefStore& store);

// Adds `times` the visit's earning to the balance.
void payLevelEarning(PrefStore& store, float times = 1);

// Next pays unless the coin burst already shows, which only a payment of this visit starts.
bool nextPays(bool burstShowing);
// Home pays only a lost level's consolation: a win was paid by a press of its own panel.
bool homePays(int gameStatus);

} // namespace resultPayments
} // namespace kb
