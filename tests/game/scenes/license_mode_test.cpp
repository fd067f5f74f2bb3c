// Licence mode: the shipped licence levels load and validate, every one waits behind the
// press-to-continue panel, and every one is won by the autopilot with every rule on its
// route followed and none broken.

#include "app/autopilot.h"
#include "scene_run.h"

#include "app/game.h"
#include "core/core.h"
#include "data/level_data.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "rules/indicator_checker.h"
#include "rules/pelmora_notification.h"
#include "scenes/scenes.h"
#include "state/keys.h"
#include "ui/text.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kb;

namespace {

// Parses the file once, on the first call, and hands out the same object from then on. If loading
// failed, each call records a test failure and returns an empty LevelFile, so the reference stays
// valid, but callers must check the number of levels before indexing.
const LevelFile& licenceFile() {
    static const LevelFileResult r =
        loadLevelFile((dataDirectory() / "levels/license.json").string());
    EXPECT_TRUE(r.file) << r.error.message();
    static const LevelFile empty;
    return r.file ? *r.file : empty;
}

TEST(LicenceLevels, LoadAsModeThreeInTheTownWithTheLessonsRules) {
    const LevelFile& file = licenceFile();
    EXPECT_EQ(file.mode, 3);
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(file.environment("License Mode"), nullptr);
    EXPECT_FALSE(file.environment("License Mode")->traffic) << "no AI traffic in licence mode";
    ASSERT_GE(file.levels.size(), 3u);
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelSpec& level = file.levels[i];
        // A test route: a stop or a light, a limit, and a signalled turn on every level.
        bool stopOrLight = false, limit = false, indicator = false;
        for (const RuleSpec& rule : level.rules) {
            stopOrLight = stopOrLight || rule.kind == RuleKind::StopSign ||
                          rule.kind == RuleKind::TrafficLightManager;
            limit = limit || rule.kind == RuleKind::SpeedLimitSign;
            indicator = indicator || rule.kind == RuleKind::IndicatorChecker;
        }
        EXPECT_TRUE(stopOrLight && limit && indicator);
        for (const ParkingBoxSpec& box : level.boxes)
            EXPECT_NE(box.kind, BoxKind::Neon);
    }
}

// A car moved along a lane in small steps, one a frame, so that the volumes see it pass.
struct LicenceScene : test::SceneRun {
    // The distance is cut into steps of about 0.1, each followed by a frame: from x = 2.5 to x = 9
    // is 6.5, so some 65 frames. At least one step is taken, as a move shorter than 0.1 would
    // otherwise round down to none and never arrive. The last step has k equal to steps and ends
    // on the target.
    void driveTo(Vec3 to) {
        Transform& t = PlayerVehicle::active()->transform();
        const Vec3 from = t.position();
        const int steps = std::max(1, int(distance(from, to) / 0.1f));
        for (int k = 1; k <= steps; ++k) {
            t.setPosition(lerp(from, to, float(k) / float(steps)));
            // Cleared at each step, so that speed held by the body does not add to the positions
            // set here.
            if (auto* body = PlayerVehicle::active()->rigidBody()) body->setVelocity({});
            frame();
        }
    }
};

// Plays the same fault in two modes: no indicator is switched on, and the car leaves the volume
// sideways. The checker must trigger in both, while the count and the strip's message must change
// in the Day scene alone.
TEST_F(LicenceScene, AForgottenIndicatorIsJudgedButNeitherShownNorCounted) {
    struct Case {
        const char* scene;
        float mode;
        int level;
        float z; // the right-turn indicator volume on the x = 2.5 lane, left sideways
        // The expected count of broken rules, which also decides whether the strip must show the
        // message.
        int broken;
    };
    for (const Case& c : {Case{"License Mode", 3, 0, -21, 0}, Case{"Day", 0, 1, -15, 1}}) {
        SCOPED_TRACE(c.scene);
        play(c.scene, c.mode, c.level);
        frame();
        // Licence levels start behind the continue panel, so it is dismissed before the car moves.
        if (c.mode == 3) GamePlayManager::instance->pressContinue();
        frame();
        driveTo({2.5f, 0, c.z});
        driveTo({9, 0, c.z});
        auto* checker =
            GamePlayManager::instance->currentMission->getComponentInChildren<IndicatorChecker>();
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(checker->isTrigger);
        EXPECT_EQ(PelmoraNotification::instance->noOfRulesUnFollowed, c.broken);
        const std::string strip =
            PelmoraNotification::instance->dialougeText->getComponent<Text>()->text;
        // Compares two truths: with broken = 1 the strip must hold exactly this text, with broken
        // = 0 anything but it.
        EXPECT_EQ(strip == "Forgot To On Right Indicator", c.broken == 1) << strip;
    }
}

// Runs the whole Game instead of a single scene. Members are constructed in the order declared, so
// the log capture exists before the game starts, and the options exist before the game is built
// from them.
struct LicenceRun : ::testing::Test {
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};

    Engine& engine() { return game.engine(); }
    std::string sceneName() {
        return engine().activeScene() ? engine().activeScene()->name() : std::string();
    }
    // The mode and level prefs are written before the load, so the scene starts with both already
    // chosen.
    void play(int level) {
        game.prefs().setFloat(keys::Mode, 3);
        game.prefs().setFloat(keys::SelectedLevel, float(level));
        ASSERT_TRUE(loadGameplayLevel(engine(), "License Mode", level)) << log.text();
        game.frame();
        ASSERT_EQ(sceneName(), "License Mode");
    }
};

TEST_F(LicenceRun, EveryLevelWaitsForContinueWithoutTraffic) {
    for (int level = 0; level < levelCount("License Mode"); ++level) {
        SCOPED_TRACE(level);
        play(level);
        GamePlayManager& gm = *GamePlayManager::instance;
        EXPECT_TRUE(gm.pressToContinuePanel->activeSelf());
        EXPECT_TRUE(gm.missions[std::size_t(level)]->activeSelf());
        EXPECT_TRUE(gm.parkingCount->activeSelf());
        // Passes both when the scene has no spawner and when it has one that is inactive.
        EXPECT_FALSE(gm.trafficSpawner && gm.trafficSpawner->activeSelf());
        EXPECT_NE(PlayerVehicle::active(), nullptr);
    }
    // Levels are counted from 0, so the count itself is the first index past the end: with three
    // levels, index 3 must be refused and logged.
    EXPECT_FALSE(loadGameplayLevel(engine(), "License Mode", levelCount("License Mode")));
    EXPECT_TRUE(log.contains("mode 3 has no level")) << log.text();
}

// The rules a careful driver is credited for: the zones that only judge a fault (no entry,
// no passing, double line, bike path, U-turn ban, crossing, road blocker) count no
// followed rule.
int followableRules(const LevelSpec& level) {
    int n = 0;
    for (const RuleSpec& rule : level.rules) {
        switch (rule.kind) {
        case RuleKind::StopSign:
        case RuleKind::YieldSign:
        case RuleKind::SpeedLimitSign:
        case RuleKind::SchoolSpeedLimit:
        case RuleKind::CurveAdvisorySpeed:
        case RuleKind::NoParkingSign:
        case RuleKind::DonotBlock:
        case RuleKind::TrafficLightManager:
        case RuleKind::IndicatorChecker:
            ++n;
            break;
        default:
            break;
        }
    }
    return n;
}

TEST_F(LicenceRun, TheAutopilotWinsEveryLevelFollowingEveryRule) {
    const LevelFile& file = licenceFile();
    // Guards the indexing of file.levels by level further down.
    ASSERT_EQ(int(file.levels.size()), levelCount("License Mode"));
    for (int level = 0; level < levelCount("License Mode"); ++level) {
        SCOPED_TRACE(level);
        play(level);
        std::string error;
        ASSERT_TRUE(engine().service<AutomationAutopilot>()->setAutopilot(true, error)) << error;
        std::vector<std::string> broken; // the strip's message of each broken rule
        int seen = 0;
        // A deadline of 240 on the unscaled clock ends the loop if GameOver never comes; the scene
        // check after the loop then fails with the log.
        const double end = engine().clock().unscaledTime + 240;
        while (sceneName() != "GameOver" && engine().clock().unscaledTime < end) {
            game.frame();
            const PelmoraNotification* m = PelmoraNotification::instance.get();
            // The text is read in the same frame the count changes, before a later message can
            // replace it. Two rules broken within one frame leave a single entry. The list only
            // explains a failure; the verdict comes from the prefs.
            if (m && m->noOfRulesUnFollowed != seen) {
                seen = m->noOfRulesUnFollowed;
                broken.push_back(m->dialougeText->getComponent<Text>()->text);
            }
        }
        ASSERT_EQ(sceneName(), "GameOver") << log.text();
        EXPECT_EQ(game.prefs().getInt(keys::GameStatus), 0);
        EXPECT_EQ(game.prefs().getInt(keys::RulesNotFollowed), 0) << testing::PrintToString(broken);
        EXPECT_EQ(game.prefs().getInt(keys::RulesFollowed),
                  followableRules(file.levels[std::size_t(level)]));
        EXPECT_EQ(game.prefs().getFloat(keys::CarHit), 4);
        // Switched off after each level, so that the next one is loaded without it and switches it
        // on afresh.
        ASSERT_TRUE(engine().service<AutomationAutopilot>()->setAutopilot(false, error));
    }
}

} // namespace
