#pragma once
// The per-level earning table of the result screen: one entry per level number 0 to 29,
// read from data/earnings.json. The screen pays threeStarEarning; the two lower tiers are
// carried with the table but nothing reads them.

#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

struct GameEarning {
    int threeStarEarning = 0;
    int twoStarEarning = 0;
    int oneStarEarning = 0;
};

// Every level number that can be won needs an entry.
inline constexpr int kEarningLevels = 30;

struct GameEarningFileResult {
    std::optional<std::vector<GameEarning>> table; // empty when refused
    DataError error;                               // why it was refused
};

// Parses {"levels": [{"threeStarEarning": n, "twoStarEarning": n, "oneStarEarning": n}, ...]}
// with exactly kEarningLevels entries of whole numbers 0 to 1000000. The first problem is
// reported with the file, its JSON path and the reason; nothing is thrown.
GameEarningFileResult parseGameEarningFile(std::string_view jsonText, const std::string& fileName);
GameEarningFileResult loadGameEarningFile(const std::string& path);

} // namespace kb
