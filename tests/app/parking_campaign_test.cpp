// Every parking level, played by the autopilot through real physics in the scene its map
// button names: the press-to-continue panel, the engine, the checkpoints and each box in
// turn, until the result scene reports a win with no broken rule and no parked car hit.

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

#include <cmath>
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

// Everything a level places - the car at its start, checkpoints, boxes, parked cars and
// barriers - stands inside the fence and off every solid block of both environments (the
// lamps, parked cars and carts round the lot, the fences themselves).
TEST(ParkingCampaign, EveryLevelKeepsInsideTheFenceAndOffTheSurroundings) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / "levels/parking.json").string());
    ASSERT_TRUE(r.file) << r.error.message();
    const VolumeSpec lot{{0, 0, 35}, {80, 10, 170}, 0}; // x -40..40, z -50..120
    auto insideLot = [&](const VolumeSpec& v) {
        const float c = std::fabs(std::cos(v.yaw * kDegToRad));
        const float s = std::fabs(std::sin(v.yaw * kDegToRad));
        const float halfX = 0.5f * (v.size.x * c + v.size.z * s);
        const float halfZ = 0.5f * (v.size.x * s + v.size.z * c);
        return std::fabs(v.position.x - lot.position.x) + halfX <= 0.5f * lot.size.x &&
               std::fabs(v.position.z - lot.position.z) + halfZ <= 0.5f * lot.size.z;
    };
    for (std::size_t i = 0; i < r.file->levels.size(); ++i) {
        const LevelSpec& level = r.file->levels[i];
        std::vector<std::pair<std::string, VolumeSpec>> placed;
        placed.push_back({"start", {level.start.position, {1.8f, 1, 4.4f}, level.start.yaw}});
        for (std::size_t k = 0; k < level.route.size(); ++k)
            placed.push_back({"checkpoint " + std::to_string(k),
                              {level.route[k].position, level.route[k].size, level.route[k].yaw}});
        for (std::size_t k = 0; k < level.boxes.size(); ++k)
            placed.push_back({"box " + std::to_string(k),
                              {level.boxes[k].position, level.boxes[k].size, level.boxes[k].yaw}});
        for (const BlockSpec& b : level.obstacles)
            placed.push_back({b.name, {b.position, b.size, b.yaw}});
        for (const auto& [what, volume] : placed) {
            SCOPED_TRACE("level " + std::to_string(i) + ", " + what);
            EXPECT_TRUE(insideLot(volume));
            for (const EnvironmentSpec& env : r.file->environments)
                for (const BlockSpec& b : env.blocks) {
                    if (!b.solid) continue;
                    EXPECT_FALSE(footprintsOverlap(volume, {b.position, b.size, b.yaw}))
                        << env.scene << "/" << b.name;
                }
        }
        // A parked car or barrier on a box or a checkpoint would make the level unwinnable.
        for (const BlockSpec& b : level.obstacles)
            for (const auto& [what, volume] : placed) {
                const bool keepClear =
                    what.rfind("box", 0) == 0 || what.rfind("checkpoint", 0) == 0;
                if (!keepClear) continue;
                EXPECT_FALSE(footprintsOverlap({b.position, b.size, b.yaw}, volume))
                    << "level " << i << ": " << b.name << " on " << what;
            }
    }
}

class ParkingLevel : public ::testing::TestWithParam<int> {};

TEST_P(ParkingLevel, TheAutopilotWinsIt) {
    const int level = GetParam();
    const std::string scene = sceneOf(level);
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    const test::CampaignRun run = test::playLevel(game, 1, level, scene, kLevelSeconds);
    ASSERT_TRUE(run.reachedResult) << run.failure << "\n" << log.text();
    // Game time runs slow while a box's bar fills; the frame clock counts what a player waits.
    std::printf("[ parking ] level %2d (%s): %.1f game seconds, %.1f s on the clock, %d "
                "recoveries\n",
                level, scene.c_str(), run.gameSeconds, run.clockSeconds, run.recoveries);
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0) << log.text();
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0);
    EXPECT_EQ(game.prefs().getFloat(keys::CarHit), 4); // nothing was touched
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkingLevel, ::testing::Range(0, kParkingLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
