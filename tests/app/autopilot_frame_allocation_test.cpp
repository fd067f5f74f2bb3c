// A level played by the autopilot allocates nothing once it is under way: the lesson's
// town with its traffic, checkpoints and rule notifications, a car park and a licence
// route, each driven for twenty seconds with every frame counted from a second after the
// start prompts were answered (the belt fastened, the controls tutorial dismissed), up to the frame
// in which the car heads into a box or the scene switches. The prompts run once; the belt rule, the
// brake's damping and its placement, checked every frame, are in the counted frames.

#define KB_ALLOCATION_COUNTER_SHARED // steady_frame_test.cpp holds the replacements
#include "support/allocation_counter.h"

#include "app/autopilot.h"
#include "app/game.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "rules/driving_controls.h"
#include "rules/tutorial_manager.h"
#include "state/keys.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kb;

namespace {

struct PilotedLevel {
    const char* label;
    float mode;
    int level;
    const char* scene;
    friend void PrintTo(const PilotedLevel& c, std::ostream* out) { *out << c.label; }
};

// The drive ends at a box: what follows (the box's mission, the bar, the result) is the
// level's end, which may allocate.
bool intoBox(AutopilotPhase phase) {
    using P = AutopilotPhase;
    return phase == P::Approach || phase == P::Stage || phase == P::BackIn ||
           phase == P::LeaveBox || phase == P::Parked;
}

class AutopilotFrames : public ::testing::TestWithParam<PilotedLevel> {};

TEST_P(AutopilotFrames, AllocateNothingAfterTheFirstSecond) {
    const PilotedLevel& c = GetParam();
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    Engine& engine = game.engine();
    game.prefs().setFloat(keys::Mode, c.mode);
    game.prefs().setFloat(keys::SelectedLevel, float(c.level));
    ASSERT_TRUE(engine.loadSceneNow(c.scene)) << log.text();
    game.frame();
    auto* pilot = static_cast<Autopilot*>(engine.service<AutomationAutopilot>());
    ASSERT_NE(pilot, nullptr);
    std::string error;
    ASSERT_TRUE(pilot->setAutopilot(true, error)) << error;

    const int frames = int(20 / Game::kFrameSeconds);
    const int warmUp = int(1 / Game::kFrameSeconds);
    // Under way: the engine and belt prompts answered (and the controls tutorial the belt
    // brings in a lesson), then a second of driving.
    auto controlsTutorialUp = [] {
        const TutorialManager* t = TutorialManager::instance.get();
        return t && t->leftHandSideControlTut && t->leftHandSideControlTut->activeInHierarchy();
    };
    for (int i = 0; i < int(15 / Game::kFrameSeconds); ++i) {
        const DrivingControls* controls = DrivingControls::instance.get();
        if (!controls || (controls->isSeatBeltFasten && !controlsTutorialUp())) break;
        game.frame();
    }
    ASSERT_TRUE(DrivingControls::instance && DrivingControls::instance->isSeatBeltFasten)
        << log.text();
    for (int i = 0; i < warmUp; ++i)
        game.frame();
    const VehicleController* car = PlayerVehicle::active();
    ASSERT_NE(car, nullptr) << log.text();
    const Vec3 from = car->transform().position();

    // The capture's own text gets room first: its growth is the test's, not the game's.
    Log::info(std::string(1 << 16, ' '));

    long allocations = 0;
    int counted = 0;
    {
        test::AllocationWindow window;
        for (; counted < frames - warmUp; ++counted) {
            const long before = window.count();
            game.frame();
            if (engine.activeScene()->name() != c.scene || intoBox(pilot->phase())) {
                allocations = before; // the level's end is no steady frame
                break;
            }
            allocations = window.count();
        }
        window.stop();
    }
    std::printf("[ frames ] %s: %ld allocations in %d counted frames\n", c.label, allocations,
                counted);
    EXPECT_EQ(allocations, 0) << c.label << ": " << allocations << " allocations in " << counted
                              << " frames, first made:\n"
                              << test::allocationStacks();
    EXPECT_GT(counted, 5 / Game::kFrameSeconds); // a real stretch of driving was counted
    if (PlayerVehicle::active() == car) {        // the car really drove
        EXPECT_GT((car->transform().position() - from).length(), 20.0f) << log.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotFrames,
                         ::testing::Values(PilotedLevel{"Lesson1", 0, 0, "Day"},
                                           PilotedLevel{"Parking10", 1, 9, "Airport"},
                                           PilotedLevel{"Licence1", 3, 0, "License Mode"}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
