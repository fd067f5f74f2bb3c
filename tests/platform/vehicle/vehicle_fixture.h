#pragma once
// A small engine with a physics world and a UI system, and builders for fixture
// scenes: a car on open ground and a canvas of on-screen controls at known places.

#include "core/core.h"
#include "physics/physics.h"
#include "support/physics_fixture.h"
#include "ui/ui.h"
#include "vehicle/vehicle.h"

#include <gtest/gtest.h>

namespace kb::test {

struct VehicleFixture : PhysicsTest {
    UiSystem ui{engine};
    CarSounds sounds{{"engine", 0.4f}, {"horn", 0.6f}}; // what the game hands the cars

    VehicleFixture() {
        engine.setService<UiSystem>(&ui);
        engine.setService<CarSounds>(&sounds);
        VehicleSettings::reset();
        PlayerVehicle::setActive(nullptr);
    }
    // The scene goes while the interface system is still there.
    ~VehicleFixture() override {
        engine.shutdown();
        VehicleSettings::reset();
    }
};

// Screen point of a canvas-unit offset from the centre of a 1920 x 1080 screen.
constexpr Vec2 fromCentre(float x, float y) {
    return {960 + x, 540 + y};
}

// A widget box with an Image (the hit area) pinned at the canvas centre plus position.
inline GameObject& addWidget(Scene& s, GameObject& parent, const char* name, Vec2 position,
                             Vec2 size) {
    GameObject& o = s.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    o.addComponent<Image>();
    return o;
}

// Places of the fixture controls, canvas units from the centre.
inline constexpr Vec2 kGasAt{700, -300}, kBrakeAt{500, -300}, kLeftAt{-700, -300},
    kRightAt{-500, -300}, kWheelAt{-600, 0}, kStickAt{0, 300};
inline constexpr float kWheelSize = 200, kStickSize = 200;

// "Controls" canvas with MobileControls wired to four buttons, a wheel and a joystick.
inline MobileControls& addControls(Scene& s) {
    GameObject& canvas = s.createObject("Controls");
    canvas.addComponent<Canvas>();
    auto& mc = canvas.addComponent<MobileControls>();
    auto button = [&](const char* name, Vec2 at) -> ControlButton* {
        return &addWidget(s, canvas, name, at, {150, 150}).addComponent<ControlButton>();
    };
    mc.gas = button("Gas", kGasAt);
    mc.brake = button("Brake", kBrakeAt);
    mc.left = button("Left", kLeftAt);
    mc.right = button("Right", kRightAt);
    mc.steeringWheel = &addWidget(s, canvas, "Wheel", kWheelAt, {kWheelSize, kWheelSize})
                            .addComponent<SteeringWheel>();
    mc.joystick =
        &addWidget(s, canvas, "Stick", kStickAt, {kStickSize, kStickSize}).addComponent<Joystick>();
    return mc;
}

// A default car at the origin facing +z.
inline VehicleController& addCar(Scene& s, bool player = true, CarSpec figures = {}) {
    GameObject& root = buildCar(s, nullptr, figures);
    auto& car = *root.getComponent<VehicleController>();
    car.isPlayer = player;
    return car;
}

// The car's velocity along its heading, m/s.
inline float forwardSpeed(const VehicleController& car) {
    return dot(car.rigidBody()->velocity(), car.transform().forward());
}

} // namespace kb::test
