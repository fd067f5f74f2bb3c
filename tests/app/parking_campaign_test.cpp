// Every parking level, played by the autopilot through real physics in the scene its map
// button names: the press-to-continue panel (or the fly-over), the engine and seat-belt
// prompts, the checkpoints and each box in turn, until the result scene reports a win with
// the two start rules followed, no broken rule and no parked car hit.

#include "app/autopilot.h"
#include "app/game.h"
#include "campaign_run.h"
#include "core/core.h"
#include "data/level_catalogue.h"
#include "data/level_data.h"
#include "prefs/prefs.h"
#include "scenes/scenes.h"
#include "state/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kb;

namespace {

constexpr int kParkingLevels = 30;
// A level the autopilot has not won in this much game time is a failure, not a long run.
constexpr double kLevelSeconds = 240;

std::string sceneOf(int level) {
    const std::vector<MapButton>& map = levelCatalogue().parkingMap;
    if (level < 0 || level >= int(map.size())) return {};
    return map[std::size_t(level)].environment == LevelEnvironment::airport ? "Airport"
                                                                            : "Car_Parking";
}

TEST(ParkingCampaign, TheLevelFileHoldsOneLevelPerMapButton) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / "levels/parking.json").string());
    ASSERT_TRUE(r.file) << r.error.message();
    EXPECT_EQ(int(r.file->levels.size()), kParkingLevels);
    EXPECT_EQ(int(levelCatalogue().parkingMap.size()), kParkingLevels);
}

class ParkingLevel : public ::testing::TestWithParam<int> {};

TEST_P(ParkingLevel, TheAutopilotWinsIt) {
    const int level = GetParam();
    const std::string scene = sceneOf(level);
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    const test::CampaignRun run =
        test::playLevel(game, "levels/parking.json", 1, level, scene, kLevelSeconds);
    ASSERT_TRUE(run.reachedResult) << run.failure << "\n" << log.text();
    // Game time runs slow while a box's bar fills; the frame clock counts what a player waits.
    std::printf("[ parking ] level %2d (%s): %.1f game seconds, %.1f s on the clock, %d "
                "recoveries\n",
                level, scene.c_str(), run.gameSeconds, run.clockSeconds, run.recoveries);
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0) << log.text();
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0);
    // The two start rules, each once: the engine from its prompt, then the belt.
    EXPECT_EQ(game.prefs().getInt(keys::RulesFollowed), 2);
    EXPECT_EQ(game.prefs().getFloat(keys::CarHit), 4); // nothing was touched
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkingLevel, ::testing::Range(0, kParkingLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
