// The turn-indicator checker in a small level scene with real physics: followed, forgotten
// and too-late indicators for both sides, the hazard lights, licence mode, and the reset of
// the car's indicators and of both indicator buttons on every exit.

#include "rules/indicator_checker.h"
#include "rules/pelmora_notification.h"

#include "app/game.h"
#include "core/core.h"
#include "physics/physics.h"
#include "prefs/prefs.h"
#include "rules/driving_controls.h"
#include "state/keys.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/car_template.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb {
namespace {

// Drives a car out of a volume that holds an IndicatorChecker and checks the notification's text
// and counts, the car's indicator state and the two button pictures. Each load builds a new scene
// with the car at rest inside the volume and its engine running; a test then sets an indicator,
// and driveOut brings about the exit. A matching indicator is reported while the car is still
// inside, a missing one only on the exit. After a verdict further passes report nothing, but the
// lights are reset at each exit.
constexpr float kVolumeHalfDepth = 4; // the volume spans z -4 .. 4; the car starts inside
// Taken off the car's centre to find its rear, which has to clear the volume before the exit can
// come.
constexpr float kCarHalfLength = 2.1f;

struct CheckerFixture : ::testing::Test {
    LogCapture quiet;
    std::unique_ptr<Game> game;
    // Copied into the checker while the scene is built, so a test sets it before load.
    IndicatorType type = IndicatorType::LeftTurn;
    IndicatorChecker* checker = nullptr;
    Image* leftPicture = nullptr;
    Image* rightPicture = nullptr;

    CheckerFixture() {
        RunOptions options;
        options.quiet = true;
        game = std::make_unique<Game>(options, Settings{});
        game->engine().registerScene("TurnTest", [this](Scene& s) { build(s); });
    }

    // Wires up by hand what the checker reports to: a notification with a text and a picture, the
    // driving controls with two button images, the volume and a player car. The pointers kept in
    // the fixture are replaced on each load.
    void build(Scene& s) {
        GameObject& monitor = s.createObject("Monitor");
        auto& m = monitor.addComponent<PelmoraNotification>();
        m.dialougeText = &s.createObject("Message", &monitor);
        m.dialougeText->addComponent<Text>();
        m.trafficSignImg = &s.createObject("Sign", &monitor).addComponent<Image>();
        // Each picture is named after its index, so a test can read from the name which entry was
        // chosen: "sign3" for a left turn, "sign4" for a right one.
        for (int i = 0; i < 16; ++i)
            m.signsSprites.push_back("sign" + std::to_string(i));

        GameObject& controls = s.createObject("Controls");
        auto& b = controls.addComponent<DrivingControls>();
        b.leftIndicatorButton = &s.createObject("LeftIndicator", &controls);
        b.rightIndicatorButton = &s.createObject("RightIndicator", &controls);
        leftPicture = &b.leftIndicatorButton->addComponent<Image>();
        rightPicture = &b.rightIndicatorButton->addComponent<Image>();
        b.leftIndicatorBlinkOnSprite = "leftOn";
        b.leftIndicatorBlinkOffSprite = "leftOff";
        b.rightIndicatorBlinkOnSprite = "rightOn";
        b.rightIndicatorBlinkOffSprite = "rightOff";

        GameObject& turn = s.createObject("TurnVolume");
        auto& volume = turn.addComponent<BoxCollider>();
        volume.setTrigger(true);
        // With a half depth of 4 the box is 8 deep, centred on the car's starting point.
        volume.setSize({8, 1, 2 * kVolumeHalfDepth});
        checker = &turn.addComponent<IndicatorChecker>();
        checker->currentIndicatorType = type;

        GameObject& car = buildCar(s, nullptr, CarSpec{});
        auto& vc = *car.getComponent<VehicleController>();
        vc.isPlayer = true;
        // Lets the throttle value written by driveOut steer the car's movement.
        vc.externalInput = true;
    }

    // The mode is stored before the scene loads, and on every load, so a value from an earlier
    // load cannot carry over.
    void load(float mode = 0) {
        game->prefs().setFloat(keys::Mode, mode);
        ASSERT_TRUE(game->engine().loadSceneNow("TurnTest"));
        ASSERT_TRUE(PlayerVehicle::active());
        // Without a running engine the throttle in driveOut would not move the car.
        PlayerVehicle::active()->startEngine();
        frames(5); // inside the volume: the enter and a few stays
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            game->frame();
    }
    VehicleController& car() const { return *PlayerVehicle::active(); }
    PelmoraNotification& monitor() const { return *PelmoraNotification::instance; }
    DrivingControls& buttons() const { return *DrivingControls::instance; }
    std::string message() const { return monitor().dialougeText->getComponent<Text>()->text; }
    // The sum of both counts, for checks where it matters only whether anything was reported.
    int reports() const { return monitor().noOfRulesFollowed + monitor().noOfRulesUnFollowed; }

    // Gas until the car's rear has cleared the volume's far edge, then coast on.
    void driveOut() {
        // The loop ends once the centre reaches z 6.2, because 6.2 less 2.1 is 4.1, a little past
        // the edge at 4. The cap of 300 frames stops a car that never moves from hanging the test.
        car().input.throttle = 1;
        for (int i = 0;
             i < 300 && car().transform().position().z - kCarHalfLength < kVolumeHalfDepth + 0.1f;
             ++i)
            game->frame();
        frames(4); // the exit comes a step after the overlap ends
        car().input.throttle = 0;
        // Fails when the cap ran out first, since the car would then still be in the volume and no
        // exit could be expected.
        ASSERT_GT(car().transform().position().z - kCarHalfLength, kVolumeHalfDepth);
    }
    // Puts the car back inside, at rest, for another pass.
    void backInside() {
        // The speed is cleared as well, or the car would roll on out of the volume from its new
        // place.
        car().rigidBody()->setVelocity({0, 0, 0});
        car().transform().setPosition({0, 0, 0});
        frames(5);
    }
};

// Only the state for the turn's own side counts as followed. Hazard lights flash on both sides but
// are a state of their own, so they are judged as forgotten in either turn.
TEST_F(CheckerFixture, JudgesTheIndicatorShownInsideTheVolume) {
    struct Case {
        const char* name;
        IndicatorType type;
        IndicatorState inside; // set while the car is in the volume
        const char* msg;
        int followed;
        int broken;
        const char* sign;
    };
    const Case cases[] = {
        {"left followed", IndicatorType::LeftTurn, IndicatorState::Left,
         "You Followed Left Indicator", 1, 0, "sign3"},
        {"right followed", IndicatorType::RightTurn, IndicatorState::Right,
         "You Followed Right Indicator", 1, 0, "sign4"},
        {"left forgotten", IndicatorType::LeftTurn, IndicatorState::Off,
         "Forgot To On Left Indicator", 0, 1, "sign3"},
        {"right forgotten", IndicatorType::RightTurn, IndicatorState::Off,
         "Forgot To On Right Indicator", 0, 1, "sign4"},
        {"right side in a left turn", IndicatorType::LeftTurn, IndicatorState::Right,
         "Forgot To On Left Indicator", 0, 1, "sign3"},
        {"left side in a right turn", IndicatorType::RightTurn, IndicatorState::Left,
         "Forgot To On Right Indicator", 0, 1, "sign4"},
        {"hazards in a left turn", IndicatorType::LeftTurn, IndicatorState::All,
         "Forgot To On Left Indicator", 0, 1, "sign3"},
        {"hazards in a right turn", IndicatorType::RightTurn, IndicatorState::All,
         "Forgot To On Right Indicator", 0, 1, "sign4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type = c.type;
        load();
        car().setIndicator(c.inside);
        frames(30); // half a second of stays: a followed check reports once
        // For a forgotten indicator this is 0: the car could still switch it on in time, so
        // nothing may be reported before it leaves.
        EXPECT_EQ(reports(), c.followed);
        // The flag marks that a verdict has been given. In the followed rows it is set already, in
        // the others only after driveOut.
        EXPECT_EQ(checker->isTrigger, c.followed == 1);
        driveOut();
        EXPECT_TRUE(checker->isTrigger);
        EXPECT_EQ(message(), c.msg);
        EXPECT_EQ(monitor().trafficSignImg->sprite, c.sign);
        EXPECT_EQ(monitor().noOfRulesFollowed, c.followed);
        EXPECT_EQ(monitor().noOfRulesUnFollowed, c.broken);
        EXPECT_EQ(car().indicatorState, IndicatorState::Off) << "switched off on leaving";
    }
}

TEST_F(CheckerFixture, IndicatorSwitchedOnOnlyAfterLeavingIsTooLate) {
    load();
    driveOut();
    EXPECT_EQ(message(), "Forgot To On Left Indicator");
    // The car is outside by now, so the lit indicator must not turn the verdict round.
    buttons().pressLeftIndicator();
    frames(30);
    EXPECT_EQ(monitor().noOfRulesFollowed, 0);
    // A second pass with the indicator on: already judged, nothing more reported.
    backInside();
    // The left indicator is still on from the press above, so this pass would count as followed if
    // the checker judged twice.
    driveOut();
    EXPECT_EQ(monitor().noOfRulesFollowed, 0);
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 1);
}

TEST_F(CheckerFixture, ForgottenIndicatorInLicenceModeShowsAndCountsNothing) {
    // Stored as the mode, 3 is what turns the report off here; the other tests load with 0.
    load(3);
    // Lighting the right button gives the exit something to switch off, so the reset can be seen
    // even though no report is made.
    buttons().pressRightIndicator(); // the wrong side, lit
    driveOut();
    EXPECT_EQ(reports(), 0);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(checker->isTrigger) << "judged all the same";
    EXPECT_EQ(car().indicatorState, IndicatorState::Off);
    EXPECT_EQ(rightPicture->sprite, "rightOff");
    EXPECT_EQ(leftPicture->sprite, "leftOff");
}

TEST_F(CheckerFixture, EveryExitSwitchesTheIndicatorsOffAndShowsBothButtonsUnlit) {
    load();
    buttons().pressLeftIndicator();
    // Gives the checker a stay with the indicator on, so the verdict falls before the car leaves.
    frames(2);
    ASSERT_EQ(message(), "You Followed Left Indicator");
    ASSERT_EQ(leftPicture->sprite, "leftOn");
    driveOut();
    EXPECT_EQ(car().indicatorState, IndicatorState::Off);
    EXPECT_EQ(leftPicture->sprite, "leftOff");
    EXPECT_EQ(rightPicture->sprite, "rightOff");

    // Already judged: the next exit still resets, and reports nothing.
    backInside();
    // The wrong side for this left turn. It would be reported as forgotten if the checker were
    // still open, and the total at the end stays at 1.
    buttons().pressRightIndicator();
    ASSERT_EQ(rightPicture->sprite, "rightOn");
    driveOut();
    EXPECT_EQ(car().indicatorState, IndicatorState::Off);
    EXPECT_EQ(rightPicture->sprite, "rightOff");
    EXPECT_EQ(leftPicture->sprite, "leftOff");
    EXPECT_EQ(reports(), 1);
}

TEST_F(CheckerFixture, OnlyTheCarIsChecked) {
    load();
    GameObject& cart = game->engine().activeScene()->createObject("Cart");
    // At x 3 the cart spans 2.5 to 3.5, within the volume's half width of 4, so it does overlap
    // the volume.
    cart.transform.setPosition({3, 0, 0});
    cart.addComponent<RigidBody>();
    cart.addComponent<BoxCollider>().setSize({1, 1, 1});
    // Lit beforehand, so that a reset set off by the cart would show in both the picture and the
    // state.
    buttons().pressLeftIndicator();
    frames(3);
    cart.setActive(false); // its exit arrives at once
    EXPECT_EQ(leftPicture->sprite, "leftOn") << "an untagged collider leaving resets nothing";
    EXPECT_EQ(car().indicatorState, IndicatorState::Left);
}

TEST_F(CheckerFixture, WithoutDrivingControlsTheCarIsStillSwitchedOff) {
    LogCapture log;
    load();
    // Destroyed after load, so the checker meets the missing controls only at the exit. The frame
    // that follows lets the removal go through before the instance is tested.
    game->engine().destroy(buttons().gameObject());
    frames(1);
    ASSERT_FALSE(DrivingControls::instance);
    // Set on the car itself, as there are no buttons left to press.
    car().setIndicator(IndicatorState::Right);
    driveOut();
    // Switching the car off must not depend on the pictures being there to update.
    EXPECT_EQ(car().indicatorState, IndicatorState::Off);
    EXPECT_TRUE(log.contains("no DrivingControls")) << log.text();
}

} // namespace
} // namespace kb
