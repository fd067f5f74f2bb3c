// Every licence level, played by the autopilot through real physics in "License Mode": the
// press-to-continue panel, the engine, the route with its signs, lights, crossings and
// signalled turns, and the box, until the result scene reports a pass with every rule met
// on the way followed, none broken and nothing touched.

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

constexpr int kLicenceLevels = 20;
// A level the autopilot has not passed in this much game time is a failure, not a long run.
constexpr double kLevelSeconds = 400;

TEST(LicenceCampaign, TheLevelFileHoldsOneLevelPerMapButton) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / "levels/license.json").string());
    ASSERT_TRUE(r.file) << r.error.message();
    EXPECT_EQ(int(r.file->levels.size()), kLicenceLevels);
    EXPECT_EQ(int(levelCatalogue().licenseMap.size()), kLicenceLevels);
}

class LicenceLevel : public ::testing::TestWithParam<int> {};

TEST_P(LicenceLevel, TheAutopilotPassesIt) {
    const int level = GetParam();
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    const test::CampaignRun run =
        test::playLevel(game, "levels/license.json", 3, level, "License Mode", kLevelSeconds);
    ASSERT_TRUE(run.reachedResult) << run.failure << "\n" << log.text();
    std::printf("[ licence ] level %2d: %.1f game seconds, %d rules followed, %d recoveries\n",
                level, run.gameSeconds, game.prefs().getInt(keys::RulesFollowed), run.recoveries);
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0) << log.text();
    EXPECT_GE(game.prefs().getInt(keys::RulesFollowed), 1);
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0) << log.text();
    EXPECT_EQ(game.prefs().getFloat(keys::CarHit), 4); // nothing was touched
}

INSTANTIATE_TEST_SUITE_P(Levels, LicenceLevel, ::testing::Range(0, kLicenceLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
