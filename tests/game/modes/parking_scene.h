#pragma once
// A small gameplay scene for the parking boxes: the gameplay manager with its fill bar,
// box counter, finish-scene overlay and glide camera; the rule monitor with its strip;
// the navigation arrow; a driving camera; and the player car (driven by teleporting it,
// the physics world reports the contacts). Each test adds its boxes.

#include "core/core.h"
#include "physics/physics.h"
#include "play/arrow_manager.h"
#include "play/cam_lerp.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/animator.h"
#include "render/mesh_renderer.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "tween/tween_system.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/car_template.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kb::test {

struct ParkingScene : ::testing::Test {
    LogCapture log;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    PhysicsWorld world; // outlives the engine
    Engine engine;
    TweenSystem tweens{engine};
    float frameSeconds = 1.0f / 60.0f;

    // Filled in by load().
    GamePlayManager* manager = nullptr;
    GameObject* parkingBar = nullptr;
    Image* fill = nullptr;
    Animator* countAnimation = nullptr;
    Text* countLabel = nullptr;
    GameObject* cutsceneUi = nullptr;
    GameObject* loadingPanel = nullptr;
    CamLerp* camLerp = nullptr;
    PelmoraNotification* rules = nullptr;
    Text* strip = nullptr;
    ArrowManager* arrow = nullptr;
    GameObject* arrowModel = nullptr;
    ChaseCamera* chase = nullptr;
    GameObject* car = nullptr;
    GameObject* carViews = nullptr;

    ParkingScene() {
        engine.addSystem(world);
        engine.setService<PhysicsWorld>(&world);
        engine.setService<PrefStore>(store.get());
        engine.addSystem(tweens);
        engine.setService<TweenSystem>(&tweens);
        engine.registerScene("GameOver", [](Scene&) {});
    }
    ~ParkingScene() override { engine.shutdown(); }

    // Builds the shared scene, then the test's level content, and loads it in `mode`.
    void load(float mode, const std::function<void(Scene&)>& level) {
        store->setFloat(keys::Mode, mode);
        engine.registerScene("Level", [&, level](Scene& s) {
            buildShared(s);
            level(s);
        });
        ASSERT_TRUE(engine.loadSceneNow("Level"));
    }

    void buildShared(Scene& s) {
        GameObject& root = s.createObject("Manager");
        manager = &root.addComponent<GamePlayManager>();
        parkingBar = &s.createObject("ParkingBar", &root);
        manager->parkingBar = &parkingBar->addComponent<Image>();
        fill = &s.createObject("Fill", parkingBar).addComponent<Image>();
        fill->fillAmount = 0;
        parkingBar->setActive(false);
        GameObject& count = s.createObject("ParkingCount", &root);
        countAnimation = &count.addComponent<Animator>();
        countLabel = &s.createObject("Label", &count).addComponent<Text>();
        manager->parkingCount = &count;
        cutsceneUi = &s.createObject("ParkedCutsceneUi", &root);
        cutsceneUi->setActive(false);
        manager->parkedCutsceneUi = cutsceneUi;
        loadingPanel = &s.createObject("Loading", &root);
        loadingPanel->setActive(false);
        manager->loadingPanel = loadingPanel;

        GameObject& lerpObject = s.createObject("FinishCamera");
        camLerp = &lerpObject.addComponent<CamLerp>();
        camLerp->setEnabled(false);
        camLerp->particles = &s.createObject("Particles", &lerpObject);
        camLerp->particles->setActive(false);
        manager->camLerp = camLerp;

        GameObject& monitor = s.createObject("Rules");
        rules = &monitor.addComponent<PelmoraNotification>();
        rules->dialouge = &s.createObject("Strip", &monitor);
        rules->dialouge->addComponent<Image>();
        rules->dialougeText = &s.createObject("StripText", &monitor);
        strip = &rules->dialougeText->addComponent<Text>();

        GameObject& arrowObject = s.createObject("Arrow");
        arrow = &arrowObject.addComponent<ArrowManager>();
        arrowModel = &s.createObject("Model", &arrowObject);

        chase = &s.createObject("DrivingCamera").addComponent<ChaseCamera>();

        CarSpec figures;
        car = &buildCar(s, nullptr, figures);
        car->transform.setPosition({0, 0, -40});
        auto* controller = car->getComponent<VehicleController>();
        controller->isPlayer = true;
        controller->externalInput = true;
        auto& triggers = car->addComponent<TriggeringManager>();
        carViews = &s.createObject("CamLerpPositions", car);
        s.createObject("View0", carViews).transform.setLocalPosition({0, 3, -8});
        s.createObject("View1", carViews).transform.setLocalPosition({6, 2, 0});
        triggers.camLerpPostion = carViews;
    }

    void frame() { engine.runFrame(frameSeconds); }
    void frames(int n) {
        for (int k = 0; k < n; ++k)
            frame();
    }
    // Runs frames until `done` holds; returns the number run, or -1 past `limit`.
    int runUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int k = 1; k <= limit; ++k) {
            frame();
            if (done()) return k;
        }
        return -1;
    }
    // Seconds of game time (frames of the current frame length at the current time scale).
    void runGameSeconds(double seconds) {
        const double end = Time::time() + seconds;
        while (Time::time() + 1e-9 < end)
            frame();
    }

    // Puts the car at a point, facing +z (yaw 0) or backwards (yaw 180).
    void placeCar(Vec3 at, float yawDegrees = 0) {
        car->transform.setPosition(at);
        car->transform.setRotation(Quat::yaw(yawDegrees));
        if (auto* body = car->getComponent<RigidBody>()) body->setVelocity({});
    }
    float carDrag() const { return car->getComponent<RigidBody>()->drag; }
    bool levelCompleted() const { return loadingPanel->activeSelf(); }
    bool inGameOverScene() const {
        return engine.activeScene() && engine.activeScene()->name() == "GameOver";
    }

    // A painted part of a box (arrow or outline) with a renderer.
    static GameObject& paintedPart(Scene& s, GameObject& box, const char* name) {
        GameObject& part = s.createObject(name, &box);
        part.addComponent<MeshRenderer>().materials.push_back(Material("Unpainted"));
        return part;
    }
    static const std::string& paint(GameObject* part) {
        return part->getComponent<MeshRenderer>()->materials.at(0).name;
    }
    static BoxCollider& triggerBox(GameObject& o, Vec3 size) {
        auto& c = o.addComponent<BoxCollider>();
        c.setTrigger(true);
        c.setSize(size);
        return c;
    }
};

} // namespace kb::test
