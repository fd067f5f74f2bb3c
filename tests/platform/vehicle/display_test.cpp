// The pieces around the car: the active player car registry, the chase camera and the
// dashboard's speed reading, needle, gear letter and buttons.

#include "vehicle_fixture.h"

#include "render/camera.h"

using namespace kb;
using namespace kb::test;

namespace {

struct Display : VehicleFixture {
    VehicleController* car = nullptr;
};

TEST_F(Display, ThePlayerCarRegistersAndTheRegistryEmptiesWhenItIsDestroyed) {
    VehicleController* traffic = nullptr;
    load([&](Scene& s) {
        traffic = &addCar(s, false);
        car = &addCar(s, true);
    });
    EXPECT_EQ(PlayerVehicle::active(), car);
    engine.destroy(traffic->gameObject());
    step();
    EXPECT_EQ(PlayerVehicle::active(), car);
    engine.destroy(car->gameObject());
    step();
    EXPECT_EQ(PlayerVehicle::active(), nullptr);

    // A player car made at run time, inactive until spawned, registers on activation.
    GameObject& spawned = buildCar(*engine.activeScene(), nullptr, {});
    spawned.setActive(false);
    auto* next = spawned.getComponent<VehicleController>();
    next->isPlayer = true;
    EXPECT_EQ(PlayerVehicle::active(), nullptr);
    spawned.setActive(true);
    EXPECT_EQ(PlayerVehicle::active(), next);
}

TEST_F(Display, TheChaseCameraSitsBehindTheCarAndGlidesAfterIt) {
    ChaseCamera* cam = nullptr;
    load([&](Scene& s) {
        car = &addCar(s);
        GameObject& o = s.createObject("Camera");
        o.addComponent<Camera>();
        cam = &o.addComponent<ChaseCamera>();
        cam->distance = 6;
        cam->height = 2;
        cam->pitch = 12;
    });
    car->transform().setRotation(Quat::yaw(90)); // facing +x: the camera sits at -x
    step();
    Transform& t = cam->transform();
    EXPECT_NEAR(t.position().x, -6, 1e-3f);
    EXPECT_NEAR(t.position().y, 2, 1e-3f);
    EXPECT_NEAR(t.position().z, 0, 1e-3f);
    EXPECT_NEAR(t.rotation().yawDegrees(), 90, 1e-2f);
    EXPECT_LT(t.forward().y, -0.2f); // looking down at the car

    car->externalInput = true;
    car->startEngine();
    car->input.throttle = 1;
    seconds(2);
    const Vec3 carAt = car->transform().position();
    EXPECT_GT(t.position().x, 0.0f);                            // it follows
    EXPECT_GT(carAt.x - t.position().x, cam->distance + 0.01f); // a little behind its place
    car->input.throttle = 0;
    car->rigidBody()->drag = 30;
    seconds(3); // the car stops; the camera settles on its place
    EXPECT_NEAR(car->transform().position().x - t.position().x, 6, 0.01f);

    cam->lookBack = true; // cuts to the front of the car, looking back down the road
    step();
    EXPECT_NEAR(t.position().x - car->transform().position().x, 6, 1e-3f);
    EXPECT_NEAR(t.rotation().yawDegrees(), -90, 1e-2f);
    cam->lookBack = false;
    step();
    EXPECT_NEAR(car->transform().position().x - t.position().x, 6, 1e-3f);

    cam->setEnabled(false); // a glide camera takes over: it no longer writes the pose
    const Vec3 held = t.position();
    car->transform().setPosition({50, 0, 50});
    step(10);
    EXPECT_EQ(t.position(), held);
    cam->setEnabled(true); // handed back: it cuts to the car at once
    step();
    EXPECT_NEAR(t.position().x, car->transform().position().x - 6, 1e-3f);
}

struct DashboardFixture : Display {
    Dashboard* dash = nullptr;
    Text* speed = nullptr;
    Text* gear = nullptr;
    GameObject* needle = nullptr;

    void loadDashboard(bool withCar = true) {
        load([&](Scene& s) {
            if (withCar) car = &addCar(s);
            GameObject& canvas = s.createObject("Dash");
            canvas.addComponent<Canvas>();
            dash = &canvas.addComponent<Dashboard>();
            auto button = [&](const char* name, Vec2 at) {
                return &addWidget(s, canvas, name, at, {100, 100}).addComponent<Button>();
            };
            dash->engineStartButton = button("Start", {0, 0});
            dash->leftIndicatorButton = button("Left", {-300, 0});
            dash->rightIndicatorButton = button("Right", {300, 0});
            speed = &s.createObject("Speed", &canvas).addComponent<Text>();
            dash->speedText = speed;
            gear = &s.createObject("Gear", &canvas).addComponent<Text>();
            dash->gearText = gear;
            needle = &addWidget(s, canvas, "Needle", {0, 0}, {200, 200});
            dash->speedNeedle = needle;
        });
    }
    void tap(const char* path) {
        GameObject* o = engine.find(path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(ui.tapObject(*o).ok);
    }
};

TEST_F(DashboardFixture, TheButtonsStartTheEngineAndToggleTheIndicators) {
    loadDashboard();
    EXPECT_EQ(Dashboard::instance.get(), dash);
    tap("Dash/Start");
    EXPECT_TRUE(car->engineRunning());

    struct Row {
        const char* button;
        IndicatorState after;
    };
    const Row rows[] = {{"Dash/Left", IndicatorState::Left},
                        {"Dash/Left", IndicatorState::Off},
                        {"Dash/Left", IndicatorState::Left},
                        {"Dash/Right", IndicatorState::Right},
                        {"Dash/Right", IndicatorState::Off}};
    for (const Row& r : rows) {
        tap(r.button);
        EXPECT_EQ(car->indicatorState, r.after) << r.button;
    }
    car->setIndicator(IndicatorState::All); // hazards: either side takes over
    tap("Dash/Right");
    EXPECT_EQ(car->indicatorState, IndicatorState::Right);

    dash->handleButtons = false; // the game gives the buttons its own meaning
    tap("Dash/Right");
    EXPECT_EQ(car->indicatorState, IndicatorState::Right);
}

TEST_F(DashboardFixture, TheSpeedReadingFollowsTheCarAndIsZeroWithoutOne) {
    loadDashboard();
    step();
    EXPECT_EQ(speed->text, "0");
    car->externalInput = true;
    car->startEngine();
    car->input.throttle = 1;
    seconds(3);
    EXPECT_FLOAT_EQ(dash->speedReading(), car->speedKmh());
    EXPECT_EQ(speed->text, std::to_string(int(std::lround(car->speedKmh()))));

    engine.destroy(car->gameObject());
    step(2);
    EXPECT_EQ(dash->speedReading(), 0.0f);
    EXPECT_EQ(speed->text, "0");
    tap("Dash/Start"); // no car: logged and skipped
    EXPECT_TRUE(log.contains("no active player car"));
}

// Where the needle points on screen: the direction of its picture's "up", in degrees
// clockwise from straight up.
float needleBearing(const GameObject& needle) {
    const Vec3 up = needle.transform.localRotation().rotate({0, 1, 0});
    return std::atan2(up.x, up.y) * kRadToDeg;
}

TEST_F(DashboardFixture, TheNeedleSweepsWithTheSpeedAndTheGearLetterFollowsTheCar) {
    loadDashboard();
    // The dial's calibration: 0 km/h 135 degrees left of straight up, clockwise over 270
    // degrees to its top (240 km/h), resting there above it.
    struct Row {
        float kmh, bearing;
    };
    for (const Row r : {Row{0, -135}, Row{120, 0}, Row{180, 67.5f}, Row{240, 135}, Row{400, 135}})
        EXPECT_NEAR(-dash->needleRoll(r.kmh), r.bearing, 1e-3f) << r.kmh << " km/h";

    step();
    EXPECT_EQ(gear->text, "N"); // the engine is off
    EXPECT_NEAR(needleBearing(*needle), -135, 0.01f);
    car->externalInput = true;
    car->startEngine();
    car->input.throttle = 1;
    seconds(3);
    EXPECT_EQ(gear->text, "D");
    ASSERT_GT(car->speedKmh(), 20.0f);
    EXPECT_NEAR(needleBearing(*needle), -135 + 270 * car->speedKmh() / 240, 0.5f);

    // Stopped, the brake held selects reverse; gas at rest selects forward again.
    car->input = {0, 1, 0};
    seconds(6);
    EXPECT_EQ(gear->text, "R");
    EXPECT_LT(car->direction(), 0);
    car->input = {1, 0, 0};
    seconds(3);
    EXPECT_EQ(gear->text, "D");

    engine.destroy(car->gameObject());
    step(2);
    EXPECT_EQ(gear->text, "N");
    EXPECT_NEAR(needleBearing(*needle), -135, 0.01f);
}

TEST_F(DashboardFixture, UnloadingTheSceneLeavesNoDanglingListener) {
    loadDashboard(false);
    engine.registerScene("Empty", [](Scene&) {});
    ASSERT_TRUE(engine.loadSceneNow("Empty"));
    EXPECT_FALSE(Dashboard::instance);
}

} // namespace
