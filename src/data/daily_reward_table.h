#pragma once
// The daily-reward panel's table from data/daily_rewards.json: the coins of each of the
// seven days of a run of daily claims. Validated whole before use; the first problem is
// reported with the file, its JSON path and the reason.

#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

inline constexpr int kDailyRewardDays = 7;

struct DailyRewardFileResult {
    std::optional<std::vector<int>> coins; // kDailyRewardDays entries; empty when refused
    DataError error;
};

// Parses {"days": [{"coins": n}, ...]} with exactly kDailyRewardDays entries of whole
// numbers 1 to 1000000.
DailyRewardFileResult parseDailyRewardFile(std::string_view jsonText, const std::string& fileName);
DailyRewardFileResult loadDailyRewardFile(const std::string& path);

} // namespace kb
