// The result screen's payments (see result_payments.h).

#include "results/result_payments.h"

#include "core/log.h"
#include "prefs/prefs.h"
#include "state/keys.h"

#include <string>

namespace kb::resultPayments {

float fixWinEarning(PrefStore& p, const std::vector<GameEarning>& table, int level) {
    float earning = 0;
    if (level >= 0 && level < int(table.size())) {
        earning = float(table[std::size_t(level)].threeStarEarning);
    } else {
        Log::error("Win_Lose_Canvas: the earning table has no entry for level " +
                   std::to_string(level) + " (" + std::to_string(table.size()) +
                   " entries); the level pays 0");
    }
    // Written even when the level has no entry, so the 0 replaces the previous level's earning and
    // that amount cannot be paid again.
    p.setFloat(keys::LevelEarning, earning);
    return p.getFloat(keys::LevelEarning);
}

float fixLossEarning(PrefStore& p) {
    p.setFloat(keys::LevelEarning, kFailureEarning);
    return kFailureEarning;
}

float fixTestModeEarning(PrefStore& p) {
    p.setFloat(keys::LevelEarning, kTestModeEarning);
    return p.getFloat(keys::LevelEarning);
}

float levelEarning(const PrefStore& p) {
    return p.getFloat(keys::LevelEarning);
}

float balance(const PrefStore& p) {
    return p.getFloat(keys::TotalEarning);
}

void payLevelEarning(PrefStore& p, float times) {
    // With a balance of 1000 and an earning of 250, times 2 gives 1500. LevelEarning is not
    // cleared, so each further call pays again; callers must decide beforehand whether a press may
    // pay.
    p.setFloat(keys::TotalEarning, balance(p) + levelEarning(p) * times);
}

bool nextPays(bool burstShowing) {
    return !burstShowing;
}

// GameStatus is 0 for a completed level and 1 for a failed one.
bool homePays(int gameStatus) {
    return gameStatus == 1;
}

} // namespace kb::resultPayments
