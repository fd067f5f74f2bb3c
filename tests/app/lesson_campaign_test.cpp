// Every lesson level of the Day town, played by the autopilot through real physics in
// live traffic: the description, the engine, the route and its rules, the boxes, until
// the result scene reports a win with at least one rule followed, none broken and no
// knock taken.

#include "app/autopilot.h"
#include "app/game.h"
#include "campaign_run.h"
#include "core/core.h"
#include "data/level_catalogue.h"
#include "data/level_data.h"
#include "prefs/prefs.h"
#include "render/mesh_renderer.h"
#include "scenes/scenes.h"
#include "state/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kb;

namespace {

constexpr int kLessonLevels = 30;
// A level the autopilot has not won in this much game time is a failure, not a long run.
constexpr double kLevelSeconds = 300;

TEST(LessonCampaign, TheLevelFileHoldsOneLevelPerLessonAndMapButton) {
    const LevelFileResult r = loadLevelFile((dataDirectory() / "levels/day.json").string());
    ASSERT_TRUE(r.file) << r.error.message();
    EXPECT_EQ(int(r.file->levels.size()), kLessonLevels);
    EXPECT_EQ(int(levelCatalogue().lessonMap.size()), kLessonLevels);
}

// A plain sign post is built with the level: its board carries the picture it names.
TEST(LessonCampaign, ASignPostShowsItsPicture) {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    game.prefs().setFloat(keys::Mode, 0);
    game.prefs().setFloat(keys::SelectedLevel, 13);
    ASSERT_TRUE(game.engine().loadSceneNow("Day"));
    game.frame();
    GameObject* board = game.engine().activeScene()->find("Missions/Level13/Signs/Chevron/Sign");
    ASSERT_NE(board, nullptr) << log.text();
    ASSERT_NE(board->getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(board->getComponent<MeshRenderer>()->material().texture, "tutorial_chevron");
    EXPECT_TRUE(board->activeInHierarchy()); // the selected level's furniture shows
}

class LessonLevel : public ::testing::TestWithParam<int> {};

TEST_P(LessonLevel, TheAutopilotWinsItKeepingTheRules) {
    const int level = GetParam();
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    const test::CampaignRun run =
        test::playLevel(game, "levels/day.json", 0, level, "Day", kLevelSeconds);
    ASSERT_TRUE(run.reachedResult) << run.failure << "\n" << log.text();
    std::printf("[ lessons ] level %2d: %.1f game seconds, %d rules followed, %d recoveries\n",
                level, run.gameSeconds, game.prefs().getInt(keys::RulesFollowed), run.recoveries);
    EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0) << log.text();
    EXPECT_GE(game.prefs().getInt(keys::RulesFollowed), 1);
    EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0) << log.text();
    EXPECT_EQ(game.prefs().getFloat(keys::CarHit), 4) << log.text(); // nothing was touched
}

INSTANTIATE_TEST_SUITE_P(Levels, LessonLevel, ::testing::Range(0, kLessonLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
