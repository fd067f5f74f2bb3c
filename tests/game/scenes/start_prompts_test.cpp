// The level start options in the real gameplay scenes: when each mode brings up the
// engine-start prompt, what the two prompts count in each mode, the seat-belt rule, the
// brake's damping and placement, the fly-over that asks at its end, and the mends (a
// second engine tap or belt press counts nothing, a brake press leaves the game clock).

#include "scene_run.h"

#include "audio/audio_source.h"
#include "menus/pause_settings.h"
#include "menus/sound_bank.h"
#include "modes/parking_cutscene_manager.h"
#include "play/game_play_manager.h"
#include "rules/customize_level.h"
#include "rules/driving_controls.h"
#include "rules/pelmora_notification.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/chase_camera.h"
#include "vehicle/control_button.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_settings.h"

#include <string>

using namespace kb;

namespace {

// Each helper goes through the instance pointers when it is called and keeps no reference, so the
// same helpers work in the tests that play several scenes in a row.
struct StartPrompts : test::SceneRun {
    DrivingControls& controls() { return *DrivingControls::instance; }
    // A prompt counts as shown only when its button and its backdrop are both active up the
    // hierarchy. A false result therefore means at least one of the two is hidden, not that both
    // are.
    bool enginePromptShown() {
        return controls().engineStartButton->gameObject().activeInHierarchy() &&
               controls().engineBg->activeInHierarchy();
    }
    bool beltPromptShown() {
        return controls().seatBeltButton->gameObject().activeInHierarchy() &&
               controls().seatBg->activeInHierarchy();
    }
    // The tap goes through the UI instead of calling the handler. When it fails, the ASSERT leaves
    // just this helper: the test is marked failed, but its caller runs on.
    void tapEngine() {
        const TapResult r = ui.tapObject(controls().engineStartButton->gameObject());
        ASSERT_TRUE(r.ok) << r.reason;
    }
    void tapBelt() {
        const TapResult r = ui.tapObject(controls().seatBeltButton->gameObject());
        ASSERT_TRUE(r.ok) << r.reason;
    }
    // Continue where the mode has the panel, then the engine prompt, the engine, the belt.
    void answerBothPrompts(float mode) {
        if (mode != 0) GamePlayManager::instance->pressContinue();
        ASSERT_TRUE(runUntil([&] { return enginePromptShown(); }, 1)) << log.text();
        tapEngine();
        ASSERT_TRUE(runUntil([&] { return beltPromptShown(); }, 1.2)) << log.text();
        EXPECT_FALSE(enginePromptShown());
        tapBelt();
    }
    PelmoraNotification& monitor() { return *PelmoraNotification::instance; }
    RigidBody& body() { return *PlayerVehicle::active()->rigidBody(); }
};

TEST_F(StartPrompts, EachModeAsksAtItsMoment) {
    struct Case {
        const char* scene;
        float mode;
        int level;
        bool onContinue;    // else 0.2 s after the options start
        float askedSeconds; // after continue (or the load), the prompt is up by then
    };
    // In the last case one second of the fly-over has already passed when the limit starts to
    // count, so the prompt has until kMaxSeconds + 1.3 s after continue.
    const Case cases[] = {
        {"Day", 0, 0, false, 0.3f},
        {"Car_Parking", 1, 0, true, 0.3f},
        {"Airport", 1, 5, true, 0.3f},
        {"License Mode", 3, 0, true, 0.3f},
        // The fly-over asks at its end, however soon continue is pressed.
        {"Car_Parking", 1, 4, true, ParkingCutsceneManager::kMaxSeconds + 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        frame();
        ASSERT_TRUE(CustomizeLevel::instance);
        EXPECT_FALSE(enginePromptShown());
        EXPECT_FALSE(beltPromptShown());
        if (c.onContinue) {
            seconds(1);
            EXPECT_FALSE(enginePromptShown()) << "asked before continue";
            GamePlayManager::instance->pressContinue();
        }
        const bool flyover = CustomizeLevel::instance->hasParkingCutscene;
        if (flyover) {
            ASSERT_TRUE(ParkingCutsceneManager::instance);
            EXPECT_TRUE(ParkingCutsceneManager::instance->playing());
            // This check needs a fly-over longer than one second; a shorter one would have asked
            // already.
            seconds(1);
            EXPECT_FALSE(enginePromptShown()) << "asked before the fly-over ended";
        }
        EXPECT_TRUE(runUntil([&] { return enginePromptShown(); }, c.askedSeconds));
        if (flyover) {
            EXPECT_FALSE(ParkingCutsceneManager::instance->playing());
        }
        EXPECT_EQ(controls().engineStartButton->sprite, controls().engineOffSprite);
        EXPECT_FALSE(beltPromptShown());
    }
}

TEST_F(StartPrompts, TheTwoPromptsCountInParkingModeOnlyAndTheBeltShowsTheTestNotice) {
    struct Case {
        const char* scene;
        float mode;
        int level;
        int followed;    // noOfRulesFollowed after both prompts
        bool testNotice; // the licence-test notice of the test lessons
    };
    // In parking mode the engine tap and the belt press count one rule each, so 1 + 1 gives 2; in
    // modes 0 and 3 the same presses leave the count at 0. The two Day rows differ only in the
    // level, 0 against 10, and that is what brings up the notice.
    const Case cases[] = {
        {"Car_Parking", 1, 0, 2, false}, {"Airport", 1, 3, 2, false},      {"Day", 0, 0, 0, false},
        {"Day", 0, 10, 0, true},         {"License Mode", 3, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        frame();
        answerBothPrompts(c.mode);
        frame();
        EXPECT_TRUE(PlayerVehicle::active()->engineRunning());
        EXPECT_TRUE(controls().isSeatBeltFasten);
        EXPECT_FALSE(beltPromptShown());
        EXPECT_EQ(controls().engineStartButton->sprite, controls().engineOnSprite);
        EXPECT_EQ(monitor().noOfRulesFollowed, c.followed);
        EXPECT_EQ(monitor().noOfRulesUnFollowed, 0);
        EXPECT_EQ(monitor().testLevelDialouge->activeSelf(), c.testNotice);
    }
}

TEST_F(StartPrompts, ASecondEngineTapOrBeltPressCountsNothing) {
    play("Car_Parking", 1, 0);
    frame();
    GamePlayManager::instance->pressContinue();
    ASSERT_TRUE(runUntil([&] { return enginePromptShown(); }, 1));
    tapEngine();
    tapEngine(); // the double tap, before the prompt moves on
    // The count stands at 1 after two taps. The two belt presses below add one more, so the end
    // value is 2, where counting every press would give 4.
    EXPECT_EQ(monitor().noOfRulesFollowed, 1);
    ASSERT_TRUE(runUntil([&] { return beltPromptShown(); }, 1.2));
    // The belt handler is called directly, so the second press reaches it whether or not the
    // button is still on screen to be tapped.
    controls().setSeatBelt();
    controls().setSeatBelt();
    EXPECT_EQ(monitor().noOfRulesFollowed, 2);
}

TEST_F(StartPrompts, OnlyTheBeltStartsTheEngineAndAsksForTheBelt) {
    play("Car_Parking", 1, 0);
    frame();
    CustomizeLevel& options = *CustomizeLevel::instance;
    // The flags are swapped before continue is pressed, because in this mode the prompts start
    // from that press. They stand for two different starts, so one is cleared as the other is set.
    options.engineThenSeatBelt = false;
    options.onlySeatBeltAtStart = true;
    GamePlayManager::instance->pressContinue();
    ASSERT_TRUE(runUntil([&] { return beltPromptShown(); }, 0.3));
    EXPECT_TRUE(PlayerVehicle::active()->engineRunning());
    EXPECT_FALSE(enginePromptShown());
}

TEST_F(StartPrompts, GasBeforeTheBeltBreaksTheRuleOnceAndOnlyWhereTheBeltIsAsked) {
    struct Case {
        const char* what;
        bool asksForBelt;
        int broken;
    };
    // Both rows press the gas twice. With the flag the first press breaks the rule and the second
    // adds nothing, so the count is 1; without it the count stays 0 and no warning shows.
    const Case cases[] = {{"a level that asks for the belt", true, 1},
                          {"a level without a belt flag", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play("Day", 0, 0);
        frame();
        CustomizeLevel& options = *CustomizeLevel::instance;
        options.engineThenSeatBelt = c.asksForBelt;
        ControlButton& gas = *MobileControls::instance->gas;
        // The warning is taken by position, as the belt button's first child. The button must have
        // a child, and another one put before it in the scene would be checked in its place.
        GameObject& warning = *controls().seatBeltButton->gameObject().children().front();
        for (int press = 0; press < 2; ++press) {
            gas.press();
            seconds(0.3);
            gas.release();
            frame();
        }
        EXPECT_EQ(monitor().noOfRulesUnFollowed, c.broken);
        EXPECT_EQ(controls().isRuleVoilate, c.asksForBelt);
        EXPECT_EQ(warning.activeSelf(), c.asksForBelt);
        if (c.asksForBelt) {
            EXPECT_EQ(monitor().dialougeText->getComponent<Text>()->text,
                      DrivingControls::kBeltRuleMessage);
        }
    }
}

TEST_F(StartPrompts, TheUnfastenedBeltFlashesRedUntilFastened) {
    play("Day", 0, 0);
    frame();
    ASSERT_TRUE(runUntil([&] { return enginePromptShown(); }, 0.3));
    tapEngine();
    ASSERT_TRUE(runUntil([&] { return beltPromptShown(); }, 1.2));
    Image& belt = *controls().seatBeltButton;
    // Its OnEnableEvent started the blink: red at once, faint half a second later.
    EXPECT_EQ(belt.color, (Color{1, 0, 0, 1}));
    // The colour changes every half second, and each check lands just past a change: 0.55 s is
    // 0.05 s after the faint step at 0.5, and 0.55 + 0.5 = 1.05 s is 0.05 s after the return to
    // red at 1.0.
    seconds(0.55);
    EXPECT_NEAR(belt.color.a, 0.05f, 1e-6f);
    seconds(0.5);
    EXPECT_EQ(belt.color, (Color{1, 0, 0, 1}));
    controls().setSeatBelt();
    EXPECT_EQ(belt.color, Color::white());
    // The wait is longer than one red and faint pair of 1 s, so a blink still running would show.
    // It was 1.05 s old at the belt press and would now be at 2.25 s, in a red half, not white.
    seconds(1.2);
    EXPECT_EQ(belt.color, Color::white()) << "the pair stops at its next step";
}

TEST_F(StartPrompts, TheBrakeDampsForwardOnlyAndItsReleaseRestoresTheNormalDrag) {
    play("Car_Parking", 1, 0);
    frame();
    VehicleController& car = *PlayerVehicle::active();
    ControlButton& brake = *MobileControls::instance->brake;
    struct Case {
        const char* what;
        Vec3 velocity; // the car faces +z at its start
        bool held;
        float startDrag;
        float drag;
    };
    // At 8 forward the held brake takes the drag from 0.05 to kBrakeDrag. At -3 it takes it from 4
    // to kNormalDrag, so a car rolling back gets no braking drag. With no brake held, a drag of 30
    // set from outside must stay.
    const Case cases[] = {
        {"held rolling forward", {0, 0, 8}, true, 0.05f, DrivingControls::kBrakeDrag},
        {"held rolling backward", {0, 0, -3}, true, 4, DrivingControls::kNormalDrag},
        {"a box's damping, no brake", {0, 0, 3}, false, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body().drag = c.startDrag;
        body().setVelocity(c.velocity);
        if (c.held) brake.press();
        frame();
        // This fatal check guards the row's premise: the sign of the z velocity must have become
        // the car's direction, else the drag would say nothing about rolling forward or backward.
        ASSERT_EQ(car.direction(), c.velocity.z > 0 ? 1 : -1);
        EXPECT_FLOAT_EQ(body().drag, c.drag);
        EXPECT_EQ(controls().isBrake, c.held);
        brake.release();
        frame();
    }
    // Released after a box raised the drag: the car's normal drag again.
    brake.press();
    body().setVelocity({});
    frame();
    // The drag is raised only after the frame that follows the press, while the brake is still
    // held, so the release is what has to bring it down from 30.
    body().drag = 30;
    brake.release();
    frame();
    EXPECT_FLOAT_EQ(body().drag, DrivingControls::kNormalDrag);
}

TEST_F(StartPrompts, ABrakePressLeavesTheGameClockAlone) {
    play("Day", 0, 0);
    frame();
    Time::setTimeScale(0.3f); // a slow motion that is no sign guide's
    MobileControls::instance->brake->press();
    frame();
    EXPECT_TRUE(controls().isBrake);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    // The time scale is set through a static call, so it is put back for the tests that follow.
    // The checks above are EXPECTs, which do not end the test, so this line is reached even when
    // they fail.
    Time::setTimeScale(1);
}

TEST_F(StartPrompts, TheBrakeSitsWhereTheHandAndTheTiltLayoutPutIt) {
    struct Case {
        int hand;       // ControlDirection
        int controller; // VehicleSettings::mobileControllerType
        const char* place;
    };
    // Hand 0 gives the left place with either controller, so the tilt layout matters only for hand
    // 1: there controller 0 gives RightBrakePos and Gyro gives TiltRightBrakePos.
    const Case cases[] = {{0, 0, "LeftBrakePos"},
                          {1, 0, "RightBrakePos"},
                          {1, int(MobileControllerType::Gyro), "TiltRightBrakePos"},
                          {0, int(MobileControllerType::Gyro), "LeftBrakePos"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        store->setInt(keys::FirstRun, 1); // the settings' first-run defaults are written
        store->setInt(keys::ControlDirection, c.hand);
        play("Day", 0, 0);
        seconds(1); // the settings panel has applied the stored control type
        VehicleSettings::get().mobileControllerType = c.controller; // no Controls value picks 1
        frame();

        const RectTransform& brake =
            *MobileControls::instance->brake->gameObject().getComponent<RectTransform>();
        const GameObject* place =
            engine.activeScene()->find(std::string("Canvas/ControllerButtons/") + c.place);
        ASSERT_NE(place, nullptr);
        const RectTransform& at = *place->getComponent<RectTransform>();
        // An anchored position is an offset from the anchors, so equal offsets alone could still
        // be different spots; the anchor is compared as well.
        EXPECT_EQ(brake.anchoredPosition, at.anchoredPosition);
        EXPECT_EQ(brake.anchorMin, at.anchorMin);
    }
    // The last row leaves Gyro in the shared settings, so they are reset for the tests that
    // follow.
    VehicleSettings::reset();
}

TEST_F(StartPrompts, ParkingHidesTheIndicatorsAndLicenceLevelsTenToNineteenParkTheTraffic) {
    struct Case {
        const char* scene;
        float mode;
        int level;
        bool indicators;
        bool traffic;
    };
    const Case cases[] = {{"Car_Parking", 1, 2, false, false},
                          {"License Mode", 3, 0, true, false},
                          {"License Mode", 3, 10, true, true},
                          {"License Mode", 3, 19, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        frame();
        const CustomLevelUi& overlay = *CustomLevelUi::instance;
        EXPECT_EQ(overlay.leftIndicatorButton->activeSelf(), c.indicators);
        EXPECT_EQ(overlay.rightIndicatorButton->activeSelf(), c.indicators);
        EXPECT_TRUE(overlay.rearCamButton->activeSelf());
        EXPECT_TRUE(overlay.frontCamButton->activeSelf());
        // A car counts only when it is tagged TrafficCar and sits directly under an active root
        // named GenericTraffic. An inactive root therefore gives 0, the same as a scene without
        // one.
        int parked = 0;
        for (const GameObject* root : engine.activeScene()->roots())
            if (root->name == "GenericTraffic" && root->activeInHierarchy())
                for (const GameObject* car : root->children())
                    parked += car->tag == "TrafficCar" ? 1 : 0;
        EXPECT_EQ(parked > 0, c.traffic);
    }
}

TEST_F(StartPrompts, TheHornAndTheViewButtonsWorkAndHideWhereTheOptionsSay) {
    play("Day", 0, 0);
    frame();
    CustomLevelUi& overlay = *CustomLevelUi::instance;
    ASSERT_NE(controls().chaseCamera, nullptr);
    ASSERT_TRUE(ui.tapObject(*overlay.rearCamButton).ok);
    EXPECT_TRUE(controls().islookingBack);
    EXPECT_TRUE(controls().chaseCamera->lookBack);
    ASSERT_TRUE(ui.tapObject(*overlay.frontCamButton).ok);
    EXPECT_FALSE(controls().islookingBack);
    EXPECT_FALSE(controls().chaseCamera->lookBack);
    GameObject* horn = engine.activeScene()->find("Canvas/ControllerButtons/Horn");
    ASSERT_NE(horn, nullptr);
    // The car's horn clip, as the windowed game's sound bank gives it.
    PlayerVehicle::active()->gameObject().find("Horn")->getComponent<AudioSource>()->clip =
        soundClip("horn");
    // The length of the played list is taken before the tap, so the loop below looks only at
    // sounds started from here on and an earlier one cannot pass for the horn.
    const std::size_t before = nullAudio.played().size();
    ASSERT_TRUE(ui.tapObject(*horn).ok);
    frame();
    bool honked = false;
    for (std::size_t k = before; k < nullAudio.played().size(); ++k)
        honked = honked || nullAudio.played()[k].source ==
                               PlayerVehicle::active()->gameObject().find("Horn")->path();
    EXPECT_TRUE(honked) << "the car's own Horn source plays";

    // Each set flag hides its button; the others stay.
    CustomizeLevel& options = *CustomizeLevel::instance;
    options.rearCam = true;
    options.leftIndicator = true;
    // The flags are changed with the scene already running, so the hiding is run by hand to apply
    // them. The rear camera button was tapped before this, while it was still there to tap.
    options.checkHidingUi();
    EXPECT_FALSE(overlay.rearCamButton->activeSelf());
    EXPECT_FALSE(overlay.leftIndicatorButton->activeSelf());
    EXPECT_TRUE(overlay.frontCamButton->activeSelf());
    EXPECT_TRUE(overlay.rightIndicatorButton->activeSelf());
}

TEST_F(StartPrompts, EveryGameplayScenesPausePanelHoldsThePauseSettings) {
    struct Case {
        const char* scene;
        float mode;
    };
    for (const Case& c :
         {Case{"Day", 0}, Case{"Car_Parking", 1}, Case{"Airport", 1}, Case{"License Mode", 3}}) {
        SCOPED_TRACE(c.scene);
        store->setInt(keys::SoundSwitch, 1); // stored off: shown off from the scene start
        play(c.scene, c.mode, 0);
        frame();
        ASSERT_TRUE(PauseSettings::instance);
        PauseSettings& p = *PauseSettings::instance;
        const GameObject* row =
            engine.activeScene()->find("Canvas/Settings/PausePanel/PauseSettings");
        ASSERT_NE(row, nullptr);
        // The parent is compared directly, so a control nested one level deeper in the row would
        // fail as well.
        for (const GameObject* o : {p.SoundOn, p.SoundOff, p.MusicOn, p.MusicOff,
                                    &p.SteerLeft->gameObject(), &p.SteerRight->gameObject()})
            EXPECT_EQ(o->parent(), row) << o->name;
        EXPECT_FALSE(p.SoundOn->activeSelf());
        EXPECT_TRUE(p.SoundOff->activeSelf());
        EXPECT_EQ(store->getInt(keys::FirstRunSet), 1);
    }
}

} // namespace
