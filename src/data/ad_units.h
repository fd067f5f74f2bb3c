#pragma once
// data/ad_units.json: the ad units each placement asks its network for (the primary
// network's banners and its three-tier interstitial and rewarded units, the secondary
// network's game and placements). Validated whole before use; the first problem is
// reported with the file, its JSON path and the reason.

#include "data/data_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace kb {

struct AdUnits {
    std::string primaryBanner;
    std::string primarySquareBanner;
    std::string primaryInterstitial[3]; // high, medium, low priority
    std::string primaryRewarded[3];     // high, medium, low priority
    std::string secondaryGame;
    std::string secondaryInterstitial;
    std::string secondaryRewarded;
};

struct AdUnitFileResult {
    std::optional<AdUnits> units;
    DataError error;
};

// Every unit is required: a non-empty string of at most 100 printable characters without
// spaces, and no two placements of one network share a unit.
AdUnitFileResult parseAdUnitFile(std::string_view jsonText, const std::string& fileName);
AdUnitFileResult loadAdUnitFile(const std::string& path);

} // namespace kb
