// The sign tutorial and the controls tutorial: a guide slows the game to 0.0325 and,
// but for the two turn guides, hides itself after 0.09 s of game time (about 2.77 s);
// a turn guide waits for the indicator or the brake; the yield guide's speed hint; the
// table's picture placing (the no-turn sign mirrored); the controls tutorial once per
// install; the control guide of the chosen scheme.

#include "rules/tutorial_manager.h"

#include "app/game.h"
#include "core/core.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "prefs/prefs.h"
#include "rules/driving_controls.h"
#include "rules/sign_pictures.h"
#include "state/keys.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_system.h"
#include "vehicle/car_template.h"
#include "vehicle/dashboard.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kb {
namespace {

// Builds a small scene by hand, with a tutorial manager, dashboard, indicator buttons, driving
// controls, a control guide and one player car, and calls the manager directly to see what its
// panels do. load() runs build() again, which points the fixture at the objects of the new scene,
// so a test may load several times. The time scale is static and the preferences outlast a reload.
// Tests that leave a guide open therefore set the scale back to 1, and the stored choices are set
// or checked before they matter.
struct Tutorial : ::testing::Test {
    // Declared before the game, so it is destroyed after it and is there for the whole of the
    // game's life.
    LogCapture log;
    std::unique_ptr<Game> game;
    TutorialManager* tm = nullptr;
    DrivingControls* controls = nullptr;
    Dashboard* dash = nullptr;
    GameObject* leftIndicator = nullptr;
    std::vector<GameObject*> schemes;
    GameObject* controlGuide = nullptr;

    Tutorial() {
        RunOptions options;
        options.quiet = true;
        game = std::make_unique<Game>(options, Settings{});
        game->engine().registerScene("TutorialTest", [this](Scene& s) { build(s); });
    }

    // Nodes start hidden unless asked otherwise, so a panel found active later was shown by the
    // code under test.
    GameObject& node(Scene& s, GameObject& parent, const char* name, bool active = false) {
        GameObject& o = s.createObject(name, &parent);
        // The stop sign row of the table test expects this 100 x 100 back, because that kind
        // leaves the picture's placing unchanged.
        o.addComponent<RectTransform>().sizeDelta = {100, 100};
        o.setActive(active);
        return o;
    }
    Text& text(Scene& s, GameObject& parent, const char* name) {
        return node(s, parent, name, true).addComponent<Text>();
    }
    Button& button(Scene& s, GameObject& parent, const char* name, Vec2 at) {
        GameObject& o = node(s, parent, name, true);
        o.getComponent<RectTransform>()->anchoredPosition = at;
        o.addComponent<Image>();
        return o.addComponent<Button>();
    }

    void build(Scene& s) {
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        GameObject& guide = node(s, canvas, "GuideDialogue");
        // The manager sits on the canvas, which stays active, and not on the guide panel, which
        // starts hidden and is shown and hidden by it.
        auto& m = canvas.addComponent<TutorialManager>();
        m.guideDialogue = &guide;
        m.signNameText = &text(s, guide, "SignName");
        m.guideDialogueText = &text(s, guide, "Instruction");
        GameObject& sign = node(s, guide, "TrafficSign", true);
        m.trafficSign = &sign.addComponent<Image>();
        m.speedDialouge = &node(s, guide, "SpeedDialouge");
        m.currentSpeedText = &text(s, *m.speedDialouge, "Current");
        m.requiredSpeedText = &text(s, *m.speedDialouge, "Required");
        m.rightTurnBg = &node(s, guide, "RightTurnBg");
        m.leftTurnBg = &node(s, guide, "LeftTurnBg");
        m.leftHandSideBrakeGuide = &node(s, canvas, "LeftBrakeGuide");
        m.rightHandSideBrakeGuide = &node(s, canvas, "RightBrakeGuide");
        m.leftHandSideControlTut = &node(s, canvas, "LeftControlTut");
        m.rightHandSideControlTut = &node(s, canvas, "RightControlTut");
        // The order must stay that of the table: a guide's kind is the index of its picture, so
        // kind 3 shows the fourth entry.
        for (std::string_view p : kTutorialSignPictures)
            m.signs.emplace_back(p);
        tm = &m;

        // The centres are 400 apart and the buttons 100 wide, so a tap on one cannot land on the
        // other. Dashboard and DrivingControls below both refer to this same pair.
        Button& left = button(s, canvas, "LeftIndicator", {-200, 0});
        Button& right = button(s, canvas, "RightIndicator", {200, 0});
        leftIndicator = &left.gameObject();
        auto& d = canvas.addComponent<Dashboard>();
        d.leftIndicatorButton = &left;
        d.rightIndicatorButton = &right;
        dash = &d;
        auto& c = canvas.addComponent<DrivingControls>();
        c.leftIndicatorButton = &left.gameObject();
        c.rightIndicatorButton = &right.gameObject();
        controls = &c;

        controlGuide = &node(s, canvas, "ControlGuide");
        auto& g = controlGuide->addComponent<TutorialControlGuide>();
        // The position in this list is the stored scheme number: 0 buttons, 1 wheel, 2 joystick.
        // All three start active inside a hidden parent, so a scheme found inactive was switched
        // off by the guide.
        for (const char* name : {"Buttons", "Wheel", "Joystick"})
            g.controls.push_back(&node(s, *controlGuide, name, true));
        schemes = g.controls;

        GameObject& car = buildCar(s, nullptr, CarSpec{});
        car.getComponent<VehicleController>()->isPlayer = true;
    }

    // Returns void because ASSERT_TRUE needs a void function. The one frame lets the new scene run
    // before a test touches it.
    void load() {
        ASSERT_TRUE(game->engine().loadSceneNow("TutorialTest"));
        game->frame();
    }
    // Real seconds of frames at 60 per second.
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame, so a product that falls just under a whole
        // number loses none: 2.7 s gives 162 frames and 0.15 s gives 9.
        for (int n = int(s * 60 + 0.5); n > 0; --n)
            game->frame();
    }
    bool guideUp() const { return tm->guideDialogue->activeSelf(); }
};

TEST_F(Tutorial, GuidesHideThemselvesAfterAboutTwoPointSevenSevenSecondsButTheTurnGuides) {
    struct Row {
        int kind;
        bool hidesItself;
    };
    // Kinds 2 and 3 are the right and left turn guides, which wait for the driver. The others
    // include both ends of the table, 0 and 25.
    for (const Row& r :
         {Row{0, true}, Row{1, true}, Row{9, true}, Row{25, true}, Row{2, false}, Row{3, false}}) {
        SCOPED_TRACE(r.kind);
        load();
        tm->showTutorialGuide(r.kind);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0325f);
        EXPECT_TRUE(tm->isGuideDialougeOn);
        EXPECT_TRUE(tm->leftHandSideBrakeGuide->activeSelf()); // the stored hand is left
        // At scale 0.0325 these 2.7 s make 0.08775 s of game time, just short of the 0.09 s at
        // which a guide hides.
        seconds(2.7);
        EXPECT_TRUE(guideUp());
        seconds(0.15); // 2.85 s: 0.0926 s of game time
        EXPECT_EQ(guideUp(), !r.hidesItself);
        EXPECT_FLOAT_EQ(Time::timeScale(), r.hidesItself ? 1.0f : 0.0325f);
        if (!r.hidesItself) {
            // Ten more seconds add 0.325 s of game time, more than three times the delay that
            // closes the other guides.
            seconds(10); // still waiting
            EXPECT_TRUE(guideUp());
            EXPECT_TRUE((r.kind == 2 ? tm->rightTurnBg : tm->leftTurnBg)->activeSelf());
        }
        // A turn guide is still open here and has left the scale at 0.0325, which would slow the
        // next row's first frame.
        Time::setTimeScale(1);
    }
}

TEST_F(Tutorial, TheBrakeOrTheIndicatorClosesATurnGuide) {
    for (const char* how : {"brake", "indicator"}) {
        SCOPED_TRACE(how);
        load();
        tm->showTutorialGuide(3); // left turn
        if (std::string(how) == "brake") {
            // No frame runs between this call and the checks below, so the brake has to close the
            // guide within the call itself.
            controls->BrakeMassDown();
        } else {
            // The indicator goes through the real UI: the tap must hit the button, and the frame
            // after it lets the car's indicator state follow.
            ASSERT_TRUE(game->ui().tapObject(*leftIndicator).ok);
            game->frame();
            EXPECT_EQ(PlayerVehicle::active()->indicatorState, IndicatorState::Left);
        }
        EXPECT_FALSE(guideUp());
        EXPECT_FALSE(tm->isGuideDialougeOn);
        EXPECT_FALSE(tm->leftTurnBg->activeSelf());
        EXPECT_FALSE(tm->leftHandSideBrakeGuide->activeSelf());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    }
    // Outside a turn guide the indicator leaves a guide alone.
    load();
    tm->showTutorialGuide(0);
    // No frame runs after the guide opens, so its own timer cannot close it before the check.
    ASSERT_TRUE(game->ui().tapObject(*leftIndicator).ok);
    EXPECT_TRUE(guideUp());
    Time::setTimeScale(1);
}

TEST_F(Tutorial, TheTableFillsThePanelAndPlacesThePicture) {
    // What the panel must hold for one kind. The kind is also the picture's index, and of the
    // scale just x and y are compared.
    struct Row {
        int kind;
        const char* name;
        const char* instruction;
        Vec3 scale;
        Vec2 position;
        Vec2 size;
    };
    const Row rows[] = {
        {0, "STOP SIGN", "STOP YOUR CAR", {1, 1, 1}, {0, 0}, {100, 100}}, // unchanged
        {3, "LEFT TURN", "USE LEFT INDICATOR", {1.45f, 1.45f, 1.45f}, {-266, 95}, {256, 256}},
        {4,
         "ONE WAY SIGN",
         "THERE IS ONE WAY SIGN AHEAD",
         {0.75f, 0.75f, 0.75f},
         {-338, 45},
         {512, 256}},
        {9,
         "NO TURN SIGN",
         "TAKING TURN PROHIBTED IN DIRECTION",
         {-0.5853267f, 0.5853267f, 0.5853267f},
         {-306, 121},
         {256, 256}}, // mirrored
        {22,
         "T INTERCECTION",
         "THERE IS T INTERSECTION AHEAD",
         {0.5853267f, 0.5853267f, 0.5853267f},
         {-306, 121},
         {256, 256}},
    };
    // The scene is rebuilt for each row, so the picture starts again at scale 1, position 0 and
    // size 100 x 100, and no placing carries over from the row before.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        load();
        tm->showTutorialGuide(r.kind);
        EXPECT_EQ(tm->signNameText->text, r.name);
        EXPECT_EQ(tm->guideDialogueText->text, r.instruction);
        EXPECT_EQ(tm->trafficSign->sprite, kTutorialSignPictures[std::size_t(r.kind)]);
        // Scale is read from the transform, position and size from the RectTransform. Mirroring
        // shows as a negative x with a positive y.
        const Vec3 scale = tm->trafficSign->gameObject().transform.localScale();
        EXPECT_FLOAT_EQ(scale.x, r.scale.x);
        EXPECT_FLOAT_EQ(scale.y, r.scale.y);
        const auto* rect = tm->trafficSign->gameObject().getComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, r.position.x);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, r.position.y);
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, r.size.x);
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, r.size.y);
        Time::setTimeScale(1);
    }
}

TEST_F(Tutorial, TheYieldGuideShowsTheSpeedHintOnlyWhenMoving) {
    load();
    tm->showTutorialGuide(1); // at rest
    EXPECT_FALSE(tm->speedDialouge->activeSelf());
    // Called directly in place of about 2.77 s of frames, so that the second guide starts from a
    // closed one.
    tm->hideAfterSeconds();
    VehicleController* car = PlayerVehicle::active();
    // 40 km/h is 11.1 m/s. The dashboard is then updated by hand rather than by a frame, so no
    // physics step can change the speed before it is read.
    car->rigidBody()->setVelocity({0, 0, 40 / 3.6f});
    dash->update(); // the display's reading: 40
    ASSERT_NEAR(dash->speedReading(), 40, 1e-3f);
    tm->showTutorialGuide(1);
    EXPECT_TRUE(tm->speedDialouge->activeSelf());
    // Neither text is the reading itself: at 40 the current speed shows as 52, which is 1.3 times
    // as much, and the required speed as 26, half of that.
    EXPECT_EQ(tm->currentSpeedText->text, "52KMH");
    EXPECT_EQ(tm->requiredSpeedText->text, "26KMH");
    Time::setTimeScale(1);
}

TEST_F(Tutorial, AKindOutsideTheTableShowsNothing) {
    load();
    // The table holds kinds 0 to 25. One beyond it must leave the panel hidden and the time scale
    // alone, and say so in the log.
    tm->showTutorialGuide(40);
    EXPECT_FALSE(guideUp());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.contains("tutorial kind 40 is none of the 26"));
}

TEST_F(Tutorial, TheControlsTutorialShowsOncePerInstall) {
    load();
    // A stored 0 means the tutorial has not been seen; okGotIt() stores the 1 that keeps it away
    // from then on.
    ASSERT_EQ(prefs().getInt(keys::VelmarTutorial), 0);
    tm->checkControlTut();
    EXPECT_TRUE(tm->leftHandSideControlTut->activeSelf());
    EXPECT_TRUE(tm->rightHandSideControlTut->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.7f);
    tm->okGotIt();
    EXPECT_FALSE(tm->leftHandSideControlTut->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(prefs().getInt(keys::VelmarTutorial), 1);
    // The new scene has fresh, hidden panels, so what stops the tutorial now is the stored
    // preference and not anything left in the old manager.
    load(); // the next level
    tm->checkControlTut();
    EXPECT_FALSE(tm->leftHandSideControlTut->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Tutorial, TheControlGuideShowsTheChosenSchemeAndEntryZeroForAnUnknownOne) {
    for (auto [scheme, shown] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{7, 0}}) {
        SCOPED_TRACE(scheme);
        // Stored before the scene loads and the guide is activated, so the choice is in place
        // whenever the guide reads it.
        prefs().setInt(keys::Controls, scheme);
        load();
        controlGuide->setActive(true);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(schemes[std::size_t(i)]->activeSelf(), i == shown);
        // Nothing clears the log between rounds, so scheme 7 has to come last: its message would
        // otherwise still be found in a later round that expects none.
        EXPECT_EQ(log.contains("Controls 7 is no control scheme"), scheme == 7);
    }
}

} // namespace
} // namespace kb
