// The traffic light in a small level scene with real physics: its tick table (lamps by the
// emission keyword of their second material, the halt object, the phase counter), and its
// one judgement of the player's car leaving the volume at different times of the cycle.

#include "rules/pelmora_notification.h"
#include "rules/traffic_light_manager.h"

#include "app/game.h"
#include "core/core.h"
#include "physics/physics.h"
#include "render/mesh_renderer.h"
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

// The volume spans z -2 .. 2; the car (4.2 m long) starts with its rear 0.2 m inside the
// far edge, so a little gas takes it out within a fraction of a second.
constexpr float kCarStartZ = 3.9f;

struct LightFixture : ::testing::Test {
    LogCapture quiet;
    std::unique_ptr<Game> game;
    GameObject* lightObject = nullptr;
    bool lightActiveAtLoad = true;

    LightFixture() {
        RunOptions options;
        options.quiet = true;
        game = std::make_unique<Game>(options, Settings{});
        game->engine().registerScene("LightTest", [this](Scene& s) { build(s); });
    }

    static MeshRenderer& lamp(Scene& s, GameObject& parent, const char* name) {
        auto& r = s.createObject(name, &parent).addComponent<MeshRenderer>();
        r.materials = {Material("Housing"), Material("Glow")};
        return r;
    }

    void build(Scene& s) {
        GameObject& monitor = s.createObject("Monitor");
        auto& m = monitor.addComponent<PelmoraNotification>();
        m.dialougeText = &s.createObject("Message", &monitor);
        m.dialougeText->addComponent<Text>();
        m.trafficSignImg = &s.createObject("Sign", &monitor).addComponent<Image>();
        for (int i = 0; i < 16; ++i)
            m.signsSprites.push_back("sign" + std::to_string(i));

        GameObject& light = s.createObject("TrafficLight");
        lightObject = &light;
        auto& volume = light.addComponent<BoxCollider>();
        volume.setTrigger(true);
        volume.setSize({8, 1, 4});
        auto& t = light.addComponent<TrafficLightManager>();
        t.greenLight = &lamp(s, light, "Green");
        t.yellowLight = &lamp(s, light, "Yellow");
        t.redLight = &lamp(s, light, "Red");
        t.halt = &s.createObject("Halt", &light);
        light.setActive(lightActiveAtLoad);

        GameObject& car = buildCar(s, nullptr, CarSpec{});
        car.transform.setPosition({0, 0, kCarStartZ});
        auto& vc = *car.getComponent<VehicleController>();
        vc.isPlayer = true;
        vc.externalInput = true;
    }

    void load() {
        ASSERT_TRUE(game->engine().loadSceneNow("LightTest"));
        ASSERT_TRUE(PlayerVehicle::active());
        PlayerVehicle::active()->startEngine();
    }
    TrafficLightManager& light() const { return *lightObject->getComponent<TrafficLightManager>(); }
    PelmoraNotification& monitor() const { return *PelmoraNotification::instance; }
    std::string message() const { return monitor().dialougeText->getComponent<Text>()->text; }

    // Runs frames until `seconds` of game time have passed since `from`.
    void runUntil(double from, double seconds) {
        while (Time::time() - from < seconds - 1e-9)
            game->frame();
    }
    // Gas until the car has left the volume (a bounded number of frames).
    void driveOut() {
        VehicleController& car = *PlayerVehicle::active();
        car.input.throttle = 1;
        const double start = Time::time();
        while (car.transform().position().z - 2.1f < 2.0f && Time::time() - start < 2)
            game->frame();
        for (int i = 0; i < 4; ++i) // the exit comes a step after the overlap ends
            game->frame();
        car.input.throttle = 0; // coasts on (a held brake at rest would reverse)
    }
};

// Which lamps glow: the "_EMISSION" keyword on each lamp's second material only.
std::string lit(const TrafficLightManager& t) {
    std::string out;
    const std::pair<const char*, MeshRenderer*> lamps[] = {
        {"green", t.greenLight}, {"yellow", t.yellowLight}, {"red", t.redLight}};
    for (const auto& [name, r] : lamps) {
        EXPECT_FALSE(r->materials[0].isKeywordEnabled("_EMISSION")) << name << ": first material";
        if (r->materials[1].isKeywordEnabled("_EMISSION"))
            out += out.empty() ? name : std::string("+") + name;
    }
    return out;
}

TEST_F(LightFixture, TicksThroughTheTableWithHaltFromRedUntilGreen) {
    struct Row {
        const char* lamp;
        int val;
        bool forward;
        bool halt;
    };
    // One row per 2.5 s tick from activation; sampled in the middle of each tick.
    const Row table[] = {
        {"green", 1, true, false}, {"yellow", 2, true, false}, {"red", 3, false, true},
        {"red", 2, false, true},   {"yellow", 1, false, true}, {"green", 0, true, false},
        {"green", 1, true, false}, {"yellow", 2, true, false}, {"red", 3, false, true},
        {"red", 2, false, true},   {"yellow", 1, false, true}, {"green", 0, true, false},
    };
    load();
    const double t0 = Time::time();
    for (int i = 0; i < int(std::size(table)); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        runUntil(t0, i * 2.5 + 1.25);
        const TrafficLightManager& t = light();
        EXPECT_EQ(lit(t), table[i].lamp);
        EXPECT_EQ(t.val, table[i].val);
        EXPECT_EQ(t.forward, table[i].forward);
        EXPECT_EQ(t.halt->activeSelf(), table[i].halt);
    }
}

TEST_F(LightFixture, TickStartsWhenTheLightBecomesActiveAndRunsOnce) {
    lightActiveAtLoad = false;
    load();
    runUntil(Time::time(), 4);
    EXPECT_EQ(light().val, 0) << "no tick while the light was never active";
    EXPECT_EQ(lit(light()), "");

    lightObject->setActive(true);
    const double t0 = Time::time();
    runUntil(t0, 1.25);
    EXPECT_EQ(lit(light()), "green");
    // Switching the light off and on again must not start a second tick.
    lightObject->setActive(false);
    lightObject->setActive(true);
    runUntil(t0, 3.75);
    EXPECT_EQ(lit(light()), "yellow");
    EXPECT_EQ(light().val, 2);
}

TEST_F(LightFixture, JudgesTheCarLeavingByThePhaseCounter) {
    struct Case {
        double leaveAt;
        int val;
        const char* msg;
        int followed;
        int broken;
    };
    const Case cases[] = {
        {3, 2, "Followed Traffic Signal", 1, 0},     // yellow before red
        {6, 3, "Not Followed Traffic Signal", 0, 1}, // first half of red
        {8, 2, "Followed Traffic Signal", 1, 0},     // second half of red
        {11, 1, "Followed Traffic Signal", 1, 0},    // yellow after red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("leaving at " + std::to_string(c.leaveAt) + " s");
        load();
        const double t0 = Time::time();
        game->frame();
        EXPECT_EQ(monitor().noOfRulesFollowed + monitor().noOfRulesUnFollowed, 0)
            << "no judgement while the car stays inside";
        runUntil(t0, c.leaveAt);
        ASSERT_EQ(light().val, c.val);
        driveOut();
        ASSERT_LT(Time::time() - t0, c.leaveAt + 1) << "still in the same phase";
        EXPECT_TRUE(light().isTriggerd);
        EXPECT_EQ(message(), c.msg);
        EXPECT_EQ(monitor().trafficSignImg->sprite, "sign15"); // TrafficSignal
        EXPECT_EQ(monitor().noOfRulesFollowed, c.followed);
        EXPECT_EQ(monitor().noOfRulesUnFollowed, c.broken);
    }
}

TEST_F(LightFixture, JudgesOnceAndOnlyTheCar) {
    load();
    const double t0 = Time::time();
    // Something else (not tagged "Car") leaving in the first half of red is not judged.
    GameObject& other = game->engine().activeScene()->createObject("Cart");
    other.addComponent<RigidBody>();
    other.addComponent<BoxCollider>().setSize({1, 1, 1});
    runUntil(t0, 5.5);
    other.setActive(false); // ends its contact at once
    EXPECT_FALSE(light().isTriggerd);

    driveOut(); // still the first half of red
    EXPECT_EQ(message(), "Not Followed Traffic Signal");

    // Back through the volume in green: nothing more is reported.
    VehicleController& car = *PlayerVehicle::active();
    car.transform().setPosition({0, 0, kCarStartZ});
    car.rigidBody()->setVelocity({0, 0, 0});
    runUntil(t0, 13);
    ASSERT_EQ(lit(light()), "green");
    driveOut();
    EXPECT_EQ(monitor().noOfRulesUnFollowed, 1);
    EXPECT_EQ(monitor().noOfRulesFollowed, 0);
}

TEST_F(LightFixture, LampWithOneMaterialIsLoggedAndTheOthersStillCycle) {
    LogCapture log;
    load();
    light().yellowLight->materials.resize(1);
    const double t0 = Time::time();
    runUntil(t0, 3.75);
    EXPECT_TRUE(log.contains("Yellow")) << log.text();
    EXPECT_FALSE(light().greenLight->materials[1].isKeywordEnabled("_EMISSION"));
    runUntil(t0, 6.25);
    EXPECT_TRUE(light().redLight->materials[1].isKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(light().halt->activeSelf());
}

} // namespace
} // namespace kb
