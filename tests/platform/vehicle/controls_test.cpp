// The on-screen controls: buttons, wheel and joystick under real pointer events, the
// reading by controller type, letting go, the automation service and desktop keys.

#include "vehicle_fixture.h"

#include <string>

using namespace kb;
using namespace kb::test;

namespace {

struct Controls : VehicleFixture {
    MobileControls* mc = nullptr;
    VehicleController* car = nullptr;

    void loadControls(bool withCar = false) {
        load([&](Scene& s) {
            mc = &addControls(s);
            if (withCar) car = &addCar(s);
        });
    }
    void setType(MobileControllerType t) { VehicleSettings::get().mobileControllerType = int(t); }
    // Drags a pointer from a to b in small moves.
    void dragPointer(int id, Vec2 a, Vec2 b, int moves = 10) {
        for (int i = 1; i <= moves; ++i)
            ui.pointerMove(id, a + (b - a) * (float(i) / moves));
    }
    // Where the top of the wheel's picture points, degrees clockwise from straight up.
    float wheelBearing() const {
        const Vec3 up = mc->steeringWheel->transform().localRotation().rotate({0, 1, 0});
        return std::atan2(up.x, up.y) * kRadToDeg;
    }
    bool hold(const char* control, bool held) {
        std::string error;
        auto* service = engine.service<AutomationControls>();
        EXPECT_NE(service, nullptr);
        return service && service->setControlHeld(control, held, error);
    }
};

TEST_F(Controls, AButtonIsPressedWhileAFingerHoldsItAndSaysSoOnce) {
    loadControls();
    int presses = 0, releases = 0;
    mc->brake->onPressed.addListener([&] { ++presses; });
    mc->brake->onReleased.addListener([&] { ++releases; });

    ui.pointerDown(0, fromCentre(kBrakeAt.x, kBrakeAt.y));
    EXPECT_TRUE(mc->brake->pressed);
    EXPECT_FALSE(mc->gas->pressed);
    // 20 units off the centre is still on the button, so two pointers now hold it. This must not
    // raise onPressed again.
    ui.pointerDown(1, fromCentre(kBrakeAt.x + 20, kBrakeAt.y)); // a second finger
    ui.pointerMove(0, fromCentre(0, 0));                        // slides off: still held
    EXPECT_TRUE(mc->brake->pressed);
    ui.pointerUp(0, fromCentre(0, 0));
    EXPECT_TRUE(mc->brake->pressed); // the second finger is still on it
    ui.pointerUp(1, fromCentre(kBrakeAt.x + 20, kBrakeAt.y));
    EXPECT_FALSE(mc->brake->pressed);
    // Two fingers went down and up, yet each event fired once: the first finger down presses and
    // the last one up releases.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    // Hidden while held: it lets go.
    ui.pointerDown(0, fromCentre(kGasAt.x, kGasAt.y));
    ASSERT_TRUE(mc->gas->pressed);
    // Pointer 0 is never lifted here, so the release can only come from the object being
    // deactivated.
    mc->gas->gameObject().setActive(false);
    EXPECT_FALSE(mc->gas->pressed);
}

TEST_F(Controls, TheWheelTurnsWithTheFingerAndSpinsBackWhenLetGo) {
    loadControls();
    const Vec2 c = fromCentre(kWheelAt.x, kWheelAt.y);
    ui.pointerDown(0, c + Vec2{0, 80});
    EXPECT_EQ(mc->steeringWheel->input, 0.0f);
    // A quarter turn clockwise, top to right: a right turn of 90 of 270 degrees.
    for (int i = 1; i <= 9; ++i) {
        const float a = (90 - 10 * i) * kDegToRad;
        ui.pointerMove(0, c + Vec2{80 * std::cos(a), 80 * std::sin(a)});
    }
    EXPECT_NEAR(mc->steeringWheel->input, 1.0f / 3, 1e-3f);
    EXPECT_NEAR(wheelBearing(), 90, 0.1f); // the picture turned with the finger
    // Wound on past full lock it stays at 1; back the other way it goes left.
    for (int i = 1; i <= 36; ++i) {
        const float a = (0 - 10 * i) * kDegToRad;
        ui.pointerMove(0, c + Vec2{80 * std::cos(a), 80 * std::sin(a)});
    }
    EXPECT_EQ(mc->steeringWheel->input, 1.0f);
    for (int i = 1; i <= 54; ++i) {
        const float a = (-360 + 10 * i) * kDegToRad;
        ui.pointerMove(0, c + Vec2{80 * std::cos(a), 80 * std::sin(a)});
    }
    EXPECT_NEAR(mc->steeringWheel->input, -1.0f, 1e-3f);
    EXPECT_TRUE(mc->steeringWheel->held());

    ui.pointerUp(0, c);
    step(); // still held back by nothing: springs toward the middle
    EXPECT_GT(mc->steeringWheel->input, -1.0f);
    step(50);
    EXPECT_EQ(mc->steeringWheel->input, 0.0f);
    EXPECT_NEAR(wheelBearing(), 0, 0.1f);

    // An input set from outside (the autopilot, a script's hold) turns the picture too:
    // 0.5 is 135 degrees right, full left 270 degrees left (the top then points right).
    struct Row {
        float input, bearing;
    };
    for (const Row r : {Row{0.5f, 135}, Row{-1, 90}, Row{-0.25f, -67.5f}, Row{0, 0}}) {
        mc->steeringWheel->input = r.input;
        step();
        EXPECT_NEAR(wheelBearing(), r.bearing, 0.1f) << "input " << r.input;
    }
}

TEST_F(Controls, TheJoystickReadsTheOffsetInsideTheUnitDisc) {
    loadControls();
    const Vec2 c = fromCentre(kStickAt.x, kStickAt.y);
    const float r = kStickSize / 2;
    struct Row {
        Vec2 at; // from the centre, in radii
        Vec2 want;
    };
    // Offsets within the disc pass through unchanged: (-0.3, 0.4) has length 0.5. (0.9, 0.9) has
    // length 1.273, so it is scaled back to length 1, giving 0.7071 on each axis with the
    // direction kept.
    const Row rows[] = {
        {{0.5f, 0}, {0.5f, 0}}, {{-0.3f, 0.4f}, {-0.3f, 0.4f}}, {{0.9f, 0.9f}, {0.7071f, 0.7071f}}};
    ui.pointerDown(0, c);
    EXPECT_EQ(mc->joystick->input, (Vec2{0, 0}));
    for (const Row& row : rows) {
        ui.pointerMove(0, c + row.at * r);
        EXPECT_NEAR(mc->joystick->input.x, row.want.x, 1e-3f);
        EXPECT_NEAR(mc->joystick->input.y, row.want.y, 1e-3f);
    }
    // Dragged far outside its box it still follows, held at the rim.
    ui.pointerMove(0, c + Vec2{-5 * r, 0});
    EXPECT_NEAR(mc->joystick->input.x, -1.0f, 1e-4f);
    ui.pointerUp(0, c + Vec2{-5 * r, 0});
    // Unlike the wheel, the stick centres at once, with no step in between.
    EXPECT_EQ(mc->joystick->input, (Vec2{0, 0}));
}

TEST_F(Controls, TheControllerTypeChoosesWhatSteers) {
    loadControls();
    // Every source gets a different value, so the number steerInput returns tells which one it
    // read. The fields are written directly to keep pointer handling out of this test.
    mc->left->pressed = true;
    mc->steeringWheel->input = 0.5f;
    mc->joystick->input = {0.25f, 0.9f};
    mc->tiltInput = 0.1f;
    VehicleSettings::get().gyroSensitivity = 3;
    struct Row {
        int type;
        float steer;
    };
    // Type 1 multiplies tilt by sensitivity, 0.1 * 3 = 0.3. Type 7 is no known controller and
    // falls back to the buttons, the same -1 as type 0.
    const Row rows[] = {{0, -1}, {1, 0.3f}, {2, 0.5f}, {3, 0.25f}, {7, -1}};
    for (const Row& r : rows) {
        VehicleSettings::get().mobileControllerType = r.type;
        EXPECT_NEAR(mc->steerInput(), r.steer, 1e-5f) << r.type;
    }
    // The left button is still pressed from the start of the test, so the sum is 1 - 1 = 0.
    mc->right->pressed = true; // both sides held cancel out
    setType(MobileControllerType::TouchScreen);
    EXPECT_EQ(mc->steerInput(), 0.0f);
    mc->gas->pressed = true;
    EXPECT_EQ(mc->throttleInput(), 1.0f);
    EXPECT_EQ(mc->brakeInput(), 0.0f);
}

TEST_F(Controls, ReleaseAllLetsGoOfEverything) {
    loadControls();
    int releases = 0;
    // Calling press directly holds the buttons with no pointer involved, so releaseAll has to let
    // go of more than fingers.
    for (ControlButton* b : {mc->gas, mc->brake, mc->left, mc->right}) {
        b->press();
        b->onReleased.addListener([&] { ++releases; });
    }
    ui.pointerDown(0, fromCentre(kWheelAt.x, kWheelAt.y + 80));
    dragPointer(0, fromCentre(kWheelAt.x, kWheelAt.y + 80),
                fromCentre(kWheelAt.x + 80, kWheelAt.y + 80));
    // The drag to the upper right corner turns the wheel 45 degrees. Without a turned wheel the
    // zero checked after releaseAll would prove nothing.
    ASSERT_NE(mc->steeringWheel->input, 0.0f);
    mc->joystick->input = {0.3f, -0.2f};
    mc->tiltInput = 0.5f;

    mc->releaseAll();
    for (ControlButton* b : {mc->gas, mc->brake, mc->left, mc->right})
        EXPECT_FALSE(b->pressed);
    EXPECT_EQ(releases, 4);
    // No step has run since releaseAll: the wheel is set straight to 0 rather than left to spring
    // back.
    EXPECT_EQ(mc->steeringWheel->input, 0.0f);
    EXPECT_FALSE(mc->steeringWheel->held());
    EXPECT_EQ(mc->joystick->input, (Vec2{0, 0}));
    EXPECT_EQ(mc->tiltInput, 0.0f);
    // The finger still on the wheel no longer turns it.
    ui.pointerMove(0, fromCentre(kWheelAt.x + 80, kWheelAt.y));
    EXPECT_EQ(mc->steeringWheel->input, 0.0f);
}

TEST_F(Controls, AutomationHoldsTheControlsOfTheSelectedController) {
    loadControls();
    // The service is held as a pointer to the interface, so the component is cast to that base
    // before the addresses are compared.
    ASSERT_EQ(engine.service<AutomationControls>(), static_cast<AutomationControls*>(mc));

    EXPECT_TRUE(hold("gas", true));
    EXPECT_TRUE(mc->gas->pressed);
    EXPECT_TRUE(hold("right", true));
    EXPECT_TRUE(mc->right->pressed);
    EXPECT_TRUE(hold("right", false));
    EXPECT_FALSE(mc->right->pressed);

    setType(MobileControllerType::SteeringWheel);
    EXPECT_TRUE(hold("left", true));
    // A held side goes straight to full lock, and letting go below returns to 0 without waiting
    // for a step.
    EXPECT_EQ(mc->steeringWheel->input, -1.0f);
    EXPECT_FALSE(mc->left->pressed); // the wheel, not the hidden button
    EXPECT_TRUE(hold("left", false));
    EXPECT_EQ(mc->steeringWheel->input, 0.0f);

    setType(MobileControllerType::Joystick);
    EXPECT_TRUE(hold("right", true));
    EXPECT_EQ(mc->joystick->input, (Vec2{1, 0}));
    // The call still succeeds though it changes nothing. Without this rule, a late release of one
    // side would cancel a hold on the other.
    EXPECT_TRUE(hold("left", false)); // the other side's release leaves it
    EXPECT_EQ(mc->joystick->input, (Vec2{1, 0}));
    EXPECT_TRUE(hold("brake", true)); // pedals stay buttons
    EXPECT_TRUE(mc->brake->pressed);

    // These calls go to the component itself because hold throws the error text away.
    std::string error;
    EXPECT_FALSE(mc->setControlHeld("horn", true, error));
    EXPECT_NE(error.find("horn"), std::string::npos);
    // The joystick type is still selected, so "left" needs the stick. A missing one must give
    // false and an error naming it, not a null access.
    mc->joystick = nullptr;
    EXPECT_FALSE(mc->setControlHeld("left", true, error));
    EXPECT_NE(error.find("joystick"), std::string::npos);
}

TEST_F(Controls, TheServiceIsWithdrawnWhenTheControlsGo) {
    loadControls();
    mc->setEnabled(false);
    EXPECT_EQ(engine.service<AutomationControls>(), nullptr);
    mc->setEnabled(true);
    EXPECT_NE(engine.service<AutomationControls>(), nullptr);

    // A second set registered later owns the service; the first going leaves it alone.
    MobileControls& other =
        engine.activeScene()->createObject("Other").addComponent<MobileControls>();
    ASSERT_EQ(engine.service<AutomationControls>(), static_cast<AutomationControls*>(&other));
    // The component leaving must withdraw the service only if it is the one registered. The step
    // completes the destruction, and mc must not be used after it.
    engine.destroy(mc->gameObject());
    step();
    EXPECT_EQ(engine.service<AutomationControls>(), static_cast<AutomationControls*>(&other));
    engine.destroy(other.gameObject());
    step();
    EXPECT_EQ(engine.service<AutomationControls>(), nullptr);
    EXPECT_FALSE(MobileControls::instance);
}

TEST_F(Controls, TheBrakeMovesToALayoutsPlace) {
    RectTransform* place = nullptr;
    load([&](Scene& s) {
        mc = &addControls(s);
        GameObject& p = s.createObject("RightBrakePos", s.find("Controls"));
        place = &p.addComponent<RectTransform>();
        // The place is anchored to the bottom right corner and offset from there. The offset means
        // nothing without its anchors, so moveBrakeTo has to copy both.
        place->anchorMin = place->anchorMax = {1, 0};
        place->anchoredPosition = {-300, 200};
        mc->rightBrakePosition = &p.transform;
    });
    mc->moveBrakeTo(mc->rightBrakePosition);
    auto* rt = mc->brake->gameObject().getComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin, (Vec2{1, 0}));
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-300, 200}));
    EXPECT_EQ(rt->sizeDelta, (Vec2{150, 150})); // its own size kept
    // A layout may lack the place: null is logged and skipped.
    mc->moveBrakeTo(nullptr);
    EXPECT_TRUE(log.contains("moveBrakeTo"));
}

TEST_F(Controls, KeysAndPadsWorkTheSameControls) {
    loadControls();
    EXPECT_TRUE(KeyboardDriving::key(engine, KeyboardDriving::kKeyUp, true));
    EXPECT_TRUE(mc->gas->pressed);
    EXPECT_TRUE(KeyboardDriving::key(engine, 'a', true));
    EXPECT_TRUE(mc->left->pressed);
    EXPECT_TRUE(KeyboardDriving::key(engine, KeyboardDriving::kKeyUp, false));
    EXPECT_FALSE(mc->gas->pressed);
    EXPECT_FALSE(KeyboardDriving::key(engine, 'q', true)); // not a driving key
    // Lets go of left, so the pad checks below start with neither side pressed.
    KeyboardDriving::key(engine, 'a', false);

    // Keys use a static call, but the pad needs an object: it remembers its last state and acts on
    // changes only. The arguments are steering, gas and brake.
    KeyboardDriving pad;
    pad.pad(engine, 0.05f, 0.9f, 0); // inside the dead zone: no steering
    EXPECT_TRUE(mc->gas->pressed);
    EXPECT_FALSE(mc->left->pressed || mc->right->pressed);
    pad.pad(engine, 0.6f, 0.9f, 0);
    EXPECT_TRUE(mc->right->pressed);
    pad.pad(engine, -0.6f, 0.9f, 0);
    EXPECT_FALSE(mc->right->pressed);
    EXPECT_TRUE(mc->left->pressed);
    mc->left->release(); // a finger let go meanwhile: a steady pad does not press again
    pad.pad(engine, -0.6f, 0.9f, 0);
    EXPECT_FALSE(mc->left->pressed);

    setType(MobileControllerType::SteeringWheel);
    // With the wheel selected the stick value passes through as it is, where the buttons know only
    // on or off. Gas falling from 0.9 to 0 also releases its button.
    pad.pad(engine, 0.5f, 0, 1);
    EXPECT_EQ(mc->steeringWheel->input, 0.5f);
    EXPECT_FALSE(mc->gas->pressed);
    EXPECT_TRUE(mc->brake->pressed);
}

TEST_F(Controls, ThePlayerCarDrivesFromTheHeldControls) {
    loadControls(true);
    ASSERT_EQ(PlayerVehicle::active(), car);
    car->startEngine();
    ASSERT_TRUE(hold("gas", true));
    seconds(2);
    EXPECT_GT(car->speedKmh(), 20.0f);
    ASSERT_TRUE(hold("right", true));
    seconds(1);
    EXPECT_GT(car->transform().rotation().yawDegrees(), 10.0f);
    // Gas and right are still held through the service and would otherwise work against the brake.
    mc->releaseAll();
    ASSERT_TRUE(hold("brake", true));
    seconds(3);
    EXPECT_EQ(car->direction(), -1); // stopped, then backing up
}

TEST_F(Controls, OnlyTheActivePlayerCarListensToTheControls) {
    VehicleController* other = nullptr;
    load([&](Scene& s) {
        mc = &addControls(s);
        car = &addCar(s);
        other = &addCar(s, false);
        other->transform().setPosition({10, 0, 0});
    });
    car->startEngine();
    // Both engines run, so the second car standing still can only mean it ignores the controls. It
    // is parked 10 m aside to keep the two from touching.
    other->startEngine();
    mc->gas->press();
    seconds(1);
    EXPECT_GT(car->speedKmh(), 5.0f);
    EXPECT_EQ(other->speedKmh(), 0.0f);
}

} // namespace
