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

#include <cmath>
#include <cstdio>
#include <string>

using namespace kb;

namespace {

constexpr int kLessonLevels = 30;
// A level the autopilot has not won in this much game time is a failure, not a long run.
constexpr double kLevelSeconds = 300;

LevelFileResult dayLevels() {
    return loadLevelFile((dataDirectory() / "levels/day.json").string());
}

TEST(LessonCampaign, TheLevelFileHoldsOneLevelPerLessonAndMapButton) {
    const LevelFileResult r = dayLevels();
    ASSERT_TRUE(r.file) << r.error.message();
    EXPECT_EQ(int(r.file->levels.size()), kLessonLevels);
    EXPECT_EQ(int(levelCatalogue().lessonMap.size()), kLessonLevels);
}

// Every checkpoint lies on a street of the town (a car passing its middle is inside one
// street's surface), and nothing a level places - start, checkpoints, boxes, obstacles, sign
// posts, rule volumes, pedestrians and where they are put away - stands on a building or
// the town's wall.
TEST(LessonCampaign, RoutesKeepToTheStreetsAndNothingStandsOnABuilding) {
    const LevelFileResult r = dayLevels();
    ASSERT_TRUE(r.file) << r.error.message();
    const EnvironmentSpec* town = r.file->environment("Day");
    ASSERT_NE(town, nullptr);
    std::vector<VolumeSpec> streets;
    for (const BlockSpec& b : town->blocks)
        if (b.name.rfind("Street", 0) == 0) streets.push_back({b.position, b.size, b.yaw});
    ASSERT_EQ(streets.size(), 6u);
    auto onStreet = [&](const VolumeSpec& v) {
        const float c = std::fabs(std::cos(v.yaw * kDegToRad));
        const float s = std::fabs(std::sin(v.yaw * kDegToRad));
        const float halfX = 0.5f * (v.size.x * c + v.size.z * s);
        const float halfZ = 0.5f * (v.size.x * s + v.size.z * c);
        for (const VolumeSpec& st : streets)
            if (std::fabs(v.position.x - st.position.x) + halfX <= 0.5f * st.size.x + 1e-3f &&
                std::fabs(v.position.z - st.position.z) + halfZ <= 0.5f * st.size.z + 1e-3f)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < r.file->levels.size(); ++i) {
        const LevelSpec& level = r.file->levels[i];
        std::vector<std::pair<std::string, VolumeSpec>> placed;
        placed.push_back({"start", {level.start.position, {1.8f, 1, 4.4f}, level.start.yaw}});
        for (std::size_t k = 0; k < level.route.size(); ++k) {
            const VolumeSpec cp{level.route[k].position, level.route[k].size, level.route[k].yaw};
            // The gate is wider than a lane; the car passing its middle is on the street.
            EXPECT_TRUE(onStreet({cp.position, {1.8f, 1, 4.4f}, cp.yaw}))
                << "level " << i << ", checkpoint " << k;
            placed.push_back({"checkpoint " + std::to_string(k), cp});
        }
        for (std::size_t k = 0; k < level.boxes.size(); ++k)
            placed.push_back({"box " + std::to_string(k),
                              {level.boxes[k].position, level.boxes[k].size, level.boxes[k].yaw}});
        for (const BlockSpec& b : level.obstacles)
            placed.push_back({b.name, {b.position, b.size, b.yaw}});
        for (const SignPostSpec& sign : level.signs)
            placed.push_back({sign.name, {sign.position, {0.8f, 3, 0.2f}, sign.yaw}});
        for (const RuleSpec& rule : level.rules) {
            placed.push_back({rule.name, rule.volume});
            for (const PedestrianSpec& p : rule.people)
                placed.push_back({rule.name + " pedestrian", pedestrianSweep(p)});
            if (rule.kind == RuleKind::ZebraCrossingPeople)
                placed.push_back({rule.name + " far side", rule.peopleHalt});
        }
        for (const auto& [what, volume] : placed) {
            SCOPED_TRACE("level " + std::to_string(i) + ", " + what);
            for (const BlockSpec& b : town->blocks) {
                if (!b.solid) continue;
                EXPECT_FALSE(footprintsOverlap(volume, {b.position, b.size, b.yaw})) << b.name;
            }
        }
        // An obstacle on a box or a checkpoint would make the level unwinnable.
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
    const test::CampaignRun run = test::playLevel(game, 0, level, "Day", kLevelSeconds);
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
