#pragma once
// A small driving scene for the sign checkers, run in a whole game: the rule monitor with
// its strip, sign picture, badge and penalty panel, and the player's car, driven along +z
// through whatever volumes a test places. The car holds the speed it is given exactly
// (no rolling resistance, engine braking or drag), so a threshold can be met to the
// digit; braking uses the car's own brakes.

#include "app/game.h"
#include "core/core.h"
#include "device/device.h"
#include "physics/physics.h"
#include "rules/pelmora_notification.h"
#include "rules/strip_animation.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/car_template.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace kb::test {

inline RunOptions quietRun() {
    RunOptions options;
    options.headless = true;
    options.quiet = true;
    return options;
}

struct CheckerScene : ::testing::Test {
    LogCapture log;
    Game game{quietRun(), Settings{}};

    // Filled in by load().
    PelmoraNotification* rules = nullptr;
    Text* strip = nullptr;
    Text* penalty = nullptr;
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;

    static constexpr float kStartZ = -100; // the car's centre before a pass; it is 4.2 m long

    Engine& engine() { return game.engine(); }

    // Builds the monitor and the car, then the test's volumes, and loads the scene.
    void load(const std::function<void(Scene&)>& level) {
        engine().registerScene("Lesson", [this, level](Scene& s) {
            buildMonitor(s);
            buildPlayerCar(s);
            level(s);
        });
        ASSERT_TRUE(engine().loadSceneNow("Lesson"));
        frame();
    }

    void buildMonitor(Scene& s) {
        GameObject& root = s.createObject("Rules");
        rules = &root.addComponent<PelmoraNotification>();
        rules->goodJob = &s.createObject("GoodJob", &root);
        rules->goodJob->setActive(false);
        rules->penaltyPanel = &s.createObject("Penalty", &root);
        penalty = &rules->penaltyPanel->addComponent<Text>();
        rules->penaltyText = penalty;
        rules->penaltyPanel->setActive(false);
        rules->testLevelDialouge = &s.createObject("TestLevel", &root);
        rules->testLevelDialouge->setActive(false);
        GameObject& sign = s.createObject("Sign", &root);
        rules->trafficSignImg = &sign.addComponent<Image>();
        sign.setActive(false);
        rules->warningSprite = "warning";
        for (int i = 0; i < 16; ++i)
            rules->signsSprites.push_back("sign" + std::to_string(i));
        rules->dialouge = &s.createObject("Strip", &root);
        rules->dialouge->addComponent<Image>();
        rules->dialouge->addComponent<StripAnimation>();
        rules->dialouge->setActive(false);
        rules->dialougeText = &s.createObject("StripText", &root);
        strip = &rules->dialougeText->addComponent<Text>();
    }

    void buildPlayerCar(Scene& s) {
        car = &buildCar(s, nullptr, CarSpec{});
        car->transform.setPosition({0, 0, kStartZ});
        controller = car->getComponent<VehicleController>();
        controller->isPlayer = true;
        controller->externalInput = true; // pedals off unless a test brakes
        controller->rollingResistance = 0;
        controller->engineBraking = 0;
        car->getComponent<RigidBody>()->drag = 0;
    }

    // A volume across the road: 8 m wide, `length` m along z, centred at z. Whether its
    // box is a trigger is left to the checker unless the scene says so.
    static GameObject& volume(Scene& s, const char* name, float z, float length = 6,
                              bool sceneTrigger = false, GameObject* parent = nullptr) {
        GameObject& o = s.createObject(name, parent);
        o.transform.setPosition({0, 0, z});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({8, 1, length});
        box.setTrigger(sceneTrigger);
        return o;
    }

    void frame() { game.frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    RigidBody& body() const { return *car->getComponent<RigidBody>(); }
    float carZ() const { return car->transform.position().z; }
    float speed() const { return PlayerVehicle::active()->speedKmh(); }

    // The velocity along +z at which the speedometer reads exactly `kmh`, or, where no
    // float velocity gives that reading, the nearest reading below it.
    static float metresPerSecond(float kmh) {
        float v = metresPerSecondFromKmh(kmh);
        const float up = std::numeric_limits<float>::infinity();
        while (kmhFromMetresPerSecond(v) > kmh)
            v = std::nextafter(v, 0.0f);
        while (kmhFromMetresPerSecond(std::nextafter(v, up)) <= kmh)
            v = std::nextafter(v, up);
        return v;
    }
    // From now on the car holds this speed exactly.
    void cruise(float kmh) {
        controller->input = {};
        body().setVelocity({0, 0, metresPerSecond(kmh)});
    }
    // Brakes with the car's own brakes down to `kmh` (0: standing still), then holds it.
    void slowTo(float kmh) {
        controller->input = {};
        controller->input.brake = 1;
        for (int i = 0; i < 600 && speed() > kmh; ++i)
            frame();
        cruise(kmh);
        frame();
    }
    // Puts the car at z on the road's centre line, facing +z, at `kmh`.
    void placeCar(float z, float kmh = 0) {
        car->transform.setPosition({0, 0, z});
        car->transform.setRotation(Quat{});
        cruise(kmh);
    }
    // Drives on at the speed held until the car's centre reaches z.
    void driveTo(float z) {
        for (int i = 0; i < 20000 && carZ() < z; ++i)
            frame();
        ASSERT_GE(carZ(), z) << "the car did not get there";
    }

    int vibrations() { return game.device().vibrationCount(); }
    std::string picture() const { return rules->trafficSignImg->sprite; }
    static std::string signPicture(TrafficSigns sign) {
        return "sign" + std::to_string(static_cast<int>(sign));
    }
};

} // namespace kb::test
