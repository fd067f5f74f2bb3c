// The player car's contacts in a small level scene with real physics: damage and its
// lock, the failing contacts and their slow motion, the finish volumes; then the lesson
// cutscene's action volumes and the delayed "isAI" switch.

#include "play/ai_car.h"
#include "play/car_action_listner.h"
#include "play/events_script.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"

#include "core/core.h"
#include "path/path_mover.h"
#include "physics/physics.h"
#include "prefs/prefs.h"
#include "render/animator.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "ui/canvas.h"
#include "ui/text.h"
#include "vehicle/car_template.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Three fixtures, each with its own engine, run small scenes frame by frame and compare fields,
// stored keys and log text with what is expected. The first registers a scene builder, start()
// stores the mode and loads the level, and tests then switch boxes on and off next to the car to
// begin and end contacts. The second drives a kinematic car through trigger volumes, and the
// third, instantiated for two classes, watches an animator flag. The time scale and
// TriggeringManager::instance are global, so they outlast a helper call and loops must allow for
// what the previous pass left there.
constexpr float kFrame = 1.0f / 60.0f;

class CollisionsTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so physics and store, which the engine holds as
    // plain pointers, must stay declared before it.
    PhysicsWorld physics; // outlives the engine
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;

    // Set by the scene builder.
    Text* healthText = nullptr;
    // Keyed by tag and refilled on each load, so a pointer taken from here is stale after the next
    // start().
    std::map<std::string, GameObject*> obstacles; // one inactive solid box per tag
    std::vector<GameObject*> finishes;
    // Must be set before start(), because the car template reads it while the car is being built.
    bool plainCar = false; // a bare body instead of the drivable car

    // Only registers services and scenes. Nothing is loaded until start(), which leaves a test
    // time to set plainCar or the store first.
    CollisionsTest() {
        engine.addSystem(physics);
        engine.setService<PhysicsWorld>(&physics);
        engine.setService<PrefStore>(store.get());
        engine.registerScene("Level", [this](Scene& s) { build(s); });
        // Gives the delayed load after a level end a real scene to switch to, so tests can
        // recognise it by name.
        engine.registerScene("GameOver", [](Scene& s) { s.createObject("Result"); });
    }
    // Shutting down in the destructor body happens while the fixture's members still exist, since
    // they are destroyed after the body has run.
    ~CollisionsTest() override { engine.shutdown(); }

    // Returns a recipe, not a car: the lambda runs when the manager spawns, and it captures the
    // fixture, so it must not outlive it.
    ObjectTemplate carTemplate() {
        return {"PlayerCar", [this](Scene& s, GameObject* parent) -> GameObject& {
                    if (plainCar) {
                        GameObject& car = s.createObject("PlayerCar", parent);
                        car.tag = "Car";
                        car.addComponent<RigidBody>().mass = 1200;
                        car.addComponent<BoxCollider>().setSize({1.8f, 1, 4.2f});
                        car.addComponent<TriggeringManager>();
                        return car;
                    }
                    GameObject& car = buildCar(s, parent, CarSpec{});
                    car.getComponent<VehicleController>()->isPlayer = true;
                    car.addComponent<TriggeringManager>();
                    return car;
                }};
    }

    // Runs again on each load. Without the clearing, a second start() would leave finishes with
    // four entries, the first two pointing into the old scene.
    void build(Scene& s) {
        obstacles.clear();
        finishes.clear();
        GameObject& ui = s.createObject("Canvas");
        ui.addComponent<Canvas>();
        GamePlayManager& m = ui.addComponent<GamePlayManager>();
        m.loadingPanel = &s.createObject("Loading", &ui);
        m.loadingPanel->setActive(false);
        m.carHealthUi = &s.createObject("CarHealth", &ui);
        healthText = &s.createObject("Label", m.carHealthUi).addComponent<Text>();
        // One car, one mission and one start point are enough because the fixture never stores a
        // level or car index, and index 0 is the one used.
        m.cars = {carTemplate()};
        GameObject& mission = s.createObject("Mission0");
        mission.setActive(false);
        m.missions = {&mission};
        m.spawnPos = {&s.createObject("Spawn0").transform};
        s.createObject("Monitor").addComponent<PelmoraNotification>();

        for (const char* tag : {"Untagged", "TrafficCar", "Barrier", "Car", "Bcycle"}) {
            GameObject& o = s.createObject(std::string("Obstacle-") + tag);
            o.tag = tag;
            o.addComponent<BoxCollider>();
            // Kept inactive so that no contact exists until touch() has moved the box to the car.
            o.setActive(false);
            obstacles[tag] = &o;
        }
        for (int i = 0; i < 2; ++i) {
            GameObject& f = s.createObject("Finish" + std::to_string(i));
            f.tag = "Finish";
            // Neither the finishes nor Spawn0 are given a position, so they share the default one
            // and a finish that is switched on later surrounds the waiting car.
            f.addComponent<BoxCollider>().setTrigger(true);
            f.setActive(false);
            finishes.push_back(&f);
        }
    }

    void start(float mode = 0) {
        // The mode has to be in the store before the load, because the scene start reads it. The
        // single frame afterwards lets that start run.
        store->setFloat(keys::Mode, mode);
        ASSERT_TRUE(engine.loadSceneNow("Level"));
        frames(1);
        if (mode != 2) { // mode 2 spawns the car later
            // A failed ASSERT leaves start() but not the calling test, which goes on to its next
            // line.
            ASSERT_TRUE(TriggeringManager::instance);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // At least one physics step, at any time scale down to 0.2.
    void step() { frames(8); }

    // Looks the car up through the singleton on each call, so it follows the car of the latest
    // load. It needs a spawned car.
    GameObject& car() const { return TriggeringManager::instance->gameObject(); }
    TriggeringManager& tm() const { return *TriggeringManager::instance; }
    std::string sceneName() const { return engine.activeScene()->name(); }

    // Puts the obstacle across the car's front bumper; the contact begins at the next step.
    void touch(const std::string& tag) {
        // at() throws on a tag the builder did not create, where operator[] would quietly add a
        // null pointer.
        GameObject& o = *obstacles.at(tag);
        // The place is taken from the car's present position and heading, so a car that was pushed
        // or has slid is still met in front.
        o.transform.setPosition(car().transform.position() + car().transform.forward() * 2.3f);
        o.setActive(true);
        step();
    }
    // Deactivating ends the contact at once.
    void letGo(const std::string& tag) { obstacles.at(tag)->setActive(false); }
    // A whole knock, beginning and end. The end matters as much as the start, since for some tags
    // it releases the damage lock.
    void hit(const std::string& tag) {
        touch(tag);
        letGo(tag);
    }
};

// ---- Damage and health ----

TEST_F(CollisionsTest, OneHitCostsOnePointAndTheLevelReportsHealthLeftAndTextDamageTaken) {
    start();
    hit("TrafficCar");
    EXPECT_EQ(tm().carHealth, 3);
    // The label counts damage, 4 - 3 = 1, while the stored CarHit below counts the health left, 3.
    EXPECT_EQ(healthText->text, "1/ 4");
    GamePlayManager::instance->levelComplete();
    EXPECT_FLOAT_EQ(store->getFloat(keys::CarHit), 3.0f);
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    // An ordinary hit must not slow the clock; slow motion belongs to the failing contacts.
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(CollisionsTest, FourSeparateTrafficHitsWearHealthDownAndTheFourthFails) {
    start();
    const char* texts[] = {"1/ 4", "2/ 4", "3/ 4", "4/ 4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Checked before each hit, so the loop also proves that the first three hits, down to
        // health 1, did not fail the level.
        EXPECT_EQ(store->getInt(keys::GameStatus), 0);
        hit("TrafficCar");
        EXPECT_EQ(tm().carHealth, 3 - i);
        EXPECT_EQ(healthText->text, texts[i]);
    }
    EXPECT_EQ(store->getInt(keys::GameStatus), 1);
    // The fourth hit takes health from 1 to 0 and fails in the same contact, so the stored health
    // is already 0.
    EXPECT_FLOAT_EQ(store->getFloat(keys::CarHit), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FLOAT_EQ(PlayerVehicle::active()->rigidBody()->drag, 6);
    // The load waits 0.05 s of game time, which is 0.25 s real at time scale 0.2, so 20 frames are
    // enough.
    frames(20); // 0.33 s real = 0.067 s of game time
    EXPECT_EQ(sceneName(), "GameOver");
}

TEST_F(CollisionsTest, CivilianCarOrBicycleFailsAtFullHealthInSlowMotion) {
    for (const char* tag : {"Car", "Bcycle"}) {
        SCOPED_TRACE(tag);
        // The first row leaves the global time scale at 0.2, and loading a scene is not relied on
        // to restore it.
        Time::setTimeScale(1);
        start();
        // The store outlives the reload and still holds the 1 of the previous row, which would let
        // the check below pass without a new failure.
        store->setInt(keys::GameStatus, 0);
        touch(tag);
        EXPECT_EQ(store->getInt(keys::GameStatus), 1);
        EXPECT_FLOAT_EQ(store->getFloat(keys::CarHit), 4);
        // These tags fail the level outright and take no health, hence 4 both here and in the
        // stored CarHit.
        EXPECT_EQ(tm().carHealth, 4);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
        EXPECT_FLOAT_EQ(PlayerVehicle::active()->rigidBody()->drag, 6);
        // The eight frames inside touch() are 0.133 s real but about 0.027 s of game time, short
        // of the 0.05 s delay, so the level is still there.
        EXPECT_EQ(sceneName(), "Level");
        frames(20);
        EXPECT_EQ(sceneName(), "GameOver");
    }
}

TEST_F(CollisionsTest, DamageLockReleasesOnlyWhenAnUntaggedOrTrafficContactEnds) {
    struct Row {
        const char* name;
        std::vector<std::string> steps; // "+Tag" begins a contact, "-Tag" ends it
        // Health expected after the last step, counted down from 4.
        float health;
    };
    // Each counted hit takes one point and locks further damage. In the first row the barrier's
    // end keeps the lock, so 4 becomes 3 and stays there. In the fourth row the barrier costs one,
    // the traffic car costs nothing but its end unlocks, and the second barrier makes it 2.
    const std::vector<Row> rows = {
        {"barrier then barrier", {"+Barrier", "-Barrier", "+Barrier", "-Barrier"}, 3},
        {"traffic then traffic", {"+TrafficCar", "-TrafficCar", "+TrafficCar"}, 2},
        {"untagged then barrier", {"+Untagged", "-Untagged", "+Barrier"}, 2},
        // A traffic contact during the lock costs nothing, but its end re-arms.
        {"barrier, traffic, barrier",
         {"+Barrier", "-Barrier", "+TrafficCar", "-TrafficCar", "+Barrier"},
         2},
        // The untagged contact is still going on when the barrier is hit.
        {"overlapping contacts", {"+Untagged", "+Barrier", "-Barrier"}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reloading gives each row a new car with full health and an open lock, so rows cannot
        // influence one another.
        start();
        for (const std::string& s : row.steps) {
            // The first character selects begin or end and the rest is the tag, so "+Barrier"
            // becomes touch("Barrier").
            if (s[0] == '+')
                touch(s.substr(1));
            else
                letGo(s.substr(1));
        }
        EXPECT_EQ(tm().carHealth, row.health);
        EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    }
}

TEST_F(CollisionsTest, LongScrapeAlongAWallCostsOnePoint) {
    plainCar = true;
    start();
    GameObject& wall = *obstacles.at("Untagged");
    // 200 wide, so that the car cannot slide past the end: 90 frames at 8 units a second cover at
    // most 12.
    wall.getComponent<BoxCollider>()->setSize({200, 1, 1});
    wall.transform.setPosition({0, 0, 2.5f}); // just ahead of the front bumper (z = 2.1)
    wall.setActive(true);
    RigidBody& body = *car().getComponent<RigidBody>();
    int framesWithContactEnded = 0;
    for (int i = 0; i < 90; ++i) {
        // Set anew in each frame, because friction and the wall would otherwise bring the body to
        // rest and end the scrape.
        body.setVelocity({8, 0, 2}); // along the wall and into it
        frames(1);
        // Counts frames in which the lock is open after the first point was lost. The health test
        // leaves out the frames before the first contact.
        if (!tm().isCarCollisionHappened && tm().carHealth < 4) ++framesWithContactEnded;
    }
    EXPECT_GT(car().transform.position().x, 5); // it did slide
    EXPECT_EQ(tm().carHealth, 3);
    EXPECT_EQ(framesWithContactEnded, 0);

    // Coming free re-arms the lock: the next knock costs again.
    wall.setActive(false);
    // No frame is run in between: deactivating the untagged wall ends its contact, and so releases
    // the lock, within the call.
    EXPECT_FALSE(tm().isCarCollisionHappened);
    // Stops the slide so that the car stays in front of the box that hit() places; at 8 units a
    // second it would move about one unit during the step.
    body.setVelocity({});
    hit("TrafficCar");
    EXPECT_EQ(tm().carHealth, 2);
}

TEST_F(CollisionsTest, AtZeroHealthEveryFurtherCollisionFailsAgain) {
    start();
    // Set directly rather than by four hits, so that no failure is pending and the clock still
    // runs at full speed.
    tm().carHealth = 0;
    hit("Barrier");
    EXPECT_EQ(store->getInt(keys::GameStatus), 1);
    EXPECT_EQ(tm().carHealth, 0);                                 // never below 0
    // The pending load could come due during the next hit() and replace the scene, and with it the
    // car under test.
    GamePlayManager::instance->cancelInvoke("loadGameOverScene"); // stay in the level
    // Cleared so that the 1 read below can come only from the second hit. A barrier's end does not
    // release the lock, and that hit must fail all the same.
    store->setInt(keys::GameStatus, 0);
    hit("TrafficCar");
    EXPECT_EQ(store->getInt(keys::GameStatus), 1);
}

TEST_F(CollisionsTest, ActivationResetsHealthAndTheLock) {
    start();
    touch("Barrier");
    ASSERT_TRUE(tm().isCarCollisionHappened);
    // The barrier is still touching here. Both checks follow without a frame in between, so no new
    // contact can lock or cost health before they read the values.
    car().setActive(false);
    car().setActive(true);
    EXPECT_EQ(tm().carHealth, 4);
    EXPECT_FALSE(tm().isCarCollisionHappened);
}

// ---- Finish volumes ----

TEST_F(CollisionsTest, FirstFinishOnlyCountsSecondStopsTheCarEachCountsOnce) {
    start(2);
    GamePlayManager::instance->spawnPlayerCar(); // the self-creative mode's start point
    ASSERT_TRUE(TriggeringManager::instance);
    RigidBody& body = *PlayerVehicle::active()->rigidBody();
    // Remembered from the spawned car, so the test compares with whatever drag the car is built
    // with.
    const float normalDrag = body.drag;

    finishes[0]->setActive(true);
    step();
    EXPECT_EQ(tm().count, 1);
    // Switching the collider off is what keeps a car that stays inside, or comes back, from being
    // counted twice.
    EXPECT_FALSE(finishes[0]->getComponent<BoxCollider>()->enabled());
    EXPECT_FLOAT_EQ(body.drag, normalDrag);
    step();
    EXPECT_EQ(tm().count, 1); // staying inside counts nothing more

    // Opened after the first finish is done, so the message looked for can stem only from the
    // second.
    LogCapture log;
    finishes[1]->setActive(true);
    step();
    EXPECT_EQ(tm().count, 2);
    EXPECT_FLOAT_EQ(body.drag, 6);
    EXPECT_TRUE(log.contains("startParkedCutscene skipped"));
}

// ---- Lesson cutscene action volumes ----

class CarActionListnerTest : public ::testing::Test {
protected:
    PhysicsWorld physics;
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    PathMover* mover = nullptr;
    GameObject* cutsceneCar = nullptr;

    // Unlike the level fixture this one loads at once, so each test starts with the car already
    // moving. The mover pointer is filled by the builder and is valid only after the load.
    CarActionListnerTest() {
        engine.addSystem(physics);
        engine.setService<PhysicsWorld>(&physics);
        engine.setService<PrefStore>(store.get());
        engine.registerScene("Cutscene", [this](Scene& s) {
            GameObject& car = s.createObject("CutsceneCar");
            car.tag = "Car";
            // Kinematic, so the path mover alone decides where the car is and contacts cannot push
            // it.
            car.addComponent<RigidBody>().isKinematic = true;
            car.addComponent<BoxCollider>();
            mover = &car.addComponent<PathMover>();
            // At 5 units a second this path lasts 200 s, so a stopped mover in a test never means
            // that the path has ended.
            mover->setPath({{0, 0, 0}, {0, 0, 1000}});
            mover->speed = 5;
            cutsceneCar = &car;
        });
        engine.loadSceneNow("Cutscene");
        mover->startMoving();
        frames(1);
    }
    ~CarActionListnerTest() override { engine.shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // A volume around the car; it reports the car at the next physics step.
    CarActionListner& volume(int code, const char* tag = "Car") {
        // Retagging the one car is how a test poses as another kind of vehicle.
        cutsceneCar->tag = tag;
        GameObject& v = engine.activeScene()->createObject("Action" + std::to_string(code));
        v.transform.setPosition(cutsceneCar->transform.position());
        v.addComponent<BoxCollider>().setTrigger(true);
        CarActionListner& l = v.addComponent<CarActionListner>();
        l.carAction = code;
        // A fraction on purpose: the camera call must receive 2, which shows that the index is cut
        // off and not rounded to 3.
        l.camIndex = 2.7f;
        // The reference lets a test change further fields, such as pauseTime, before the next
        // physics step reports the car.
        return l;
    }
};

TEST_F(CarActionListnerTest, EachCodeDrivesThePathMoverOrNamesTheCutsceneCall) {
    struct Row {
        int code;
        bool moving;
        float speed;
        const char* said; // empty: nothing said
    };
    for (const Row& row :
         {Row{9, true, 3.5f, ""}, Row{7, false, 5, ""}, Row{1, true, 5, "rightIndicatorOn skipped"},
          Row{3, true, 5, "rightIndicatorOFF and leftIndicatorOFF skipped"},
          Row{4, true, 5, "brakesOn skipped"}, Row{5, true, 5, "lerpToCar(0) skipped"},
          Row{8, true, 5, ""}}) {
        SCOPED_TRACE(row.code);
        // Undoes the previous row: code 9 leaves the speed at 3.5 and code 7 leaves the mover
        // standing.
        mover->speed = 5;
        mover->startMoving();
        LogCapture log;
        volume(row.code);
        frames(3);
        EXPECT_EQ(mover->isMoving(), row.moving);
        EXPECT_FLOAT_EQ(mover->speed, row.speed);
        if (*row.said) {
            EXPECT_TRUE(log.contains(row.said)) << log.text();
        } else {
            // Searches for the class name, so messages from other parts of the engine do not fail
            // a silent code.
            EXPECT_FALSE(log.contains("CarActionListner")) << log.text();
        }
    }
}

TEST_F(CarActionListnerTest, SignStopPausesOneSecondLongerThanPauseTimeAndMovesTheCamera) {
    LogCapture log;
    CarActionListner& l = volume(6);
    // The pause is 3.5 + 1 = 4.5 s. The test looks at 261 frames, 4.35 s, and at 276 frames, 4.6
    // s, one on each side of it.
    l.pauseTime = 3.5f;
    frames(3);
    EXPECT_TRUE(mover->isPaused());
    EXPECT_TRUE(log.contains("showSignInfo skipped"));
    EXPECT_TRUE(log.contains("lerpToCamPoint(2)")) << log.text();
    frames(258); // 4.35 s after the entry
    EXPECT_TRUE(mover->isPaused());
    frames(15); // 4.6 s
    EXPECT_TRUE(mover->isMoving());
}

TEST_F(CarActionListnerTest, OnlyTheCarTagTriggersAnAction) {
    // Code 7 would stop a car tagged "Car", so a mover that still runs shows that the volume
    // ignored this one.
    volume(7, "TrafficCar");
    frames(3);
    EXPECT_TRUE(mover->isMoving());
}

// ---- The "isAI" switch ----

template <class T>
class AiSwitch : public ::testing::Test {
protected:
    Engine engine;
    // The class under test. Both types must offer the same calls, as the test bodies are compiled
    // once for each.
    T* ai = nullptr;
    Animator* animator = nullptr;
    AiSwitch() {
        engine.registerScene("Road", [this](Scene& s) {
            GameObject& traffic = s.createObject("Traffic");
            animator = &traffic.addComponent<Animator>();
            ai = &traffic.addComponent<T>();
        });
        engine.loadSceneNow("Road");
    }
    ~AiSwitch() override { engine.shutdown(); }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, so 2.9 s gives 174 frames even if the
        // float product falls slightly short.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i)
            engine.runFrame(kFrame);
    }
};
using AiClasses = ::testing::Types<AiCar, EventsScript>;
TYPED_TEST_SUITE(AiSwitch, AiClasses);

TYPED_TEST(AiSwitch, SwitchesFiveSecondsLaterAndASecondRequestIsDropped) {
    // Due at 5 s, while the request made at 2 s would be due at 7 s. The flag is read at 4.9 s and
    // 5.1 s, around the first of these.
    this->ai->OnAIBoolTrue();
    this->seconds(2);
    this->ai->OnAIBoolTrue(); // pending until 7 s
    this->seconds(2.9f);
    EXPECT_FALSE(this->animator->getBool("isAI"));
    this->seconds(0.2f); // 5.1 s
    EXPECT_TRUE(this->animator->getBool("isAI"));
    // The switch must also clear the later request, or it would still fire at 7 s.
    EXPECT_FALSE(this->ai->isInvoking("TrueAI"));

    this->ai->OnAIBoolFalse();
    this->seconds(5.1f);
    EXPECT_FALSE(this->animator->getBool("isAI"));
    this->seconds(3);
    EXPECT_FALSE(this->animator->getBool("isAI")); // the dropped "TrueAI" did not come back
}

TYPED_TEST(AiSwitch, WithoutAnAnimatorTheSwitchIsReported) {
    // Removes the component and leaves its object alive. The short run lets the destruction take
    // effect, and the fixture's animator pointer must not be used after it.
    this->engine.destroy(*this->animator);
    this->seconds(0.1f);
    LogCapture log;
    // Called directly, which skips the five-second delay.
    this->ai->TrueAI();
    EXPECT_TRUE(log.contains("no animator on the object")) << log.text();
}

} // namespace
} // namespace kb
