// The gameplay scene manager in a small level scene: what the scene start builds from
// the play parameters in the store, the two level ends and their outcome keys and
// delayed "GameOver" load, and the pause exits with their store bookkeeping.

#include "play/game_play_manager.h"

#include "core/core.h"
#include "device/device.h"
#include "menus/setting_manager.h"
#include "physics/physics.h"
#include "play/cam_animation_classic_parking.h"
#include "play/triggering_manager.h"
#include "prefs/prefs.h"
#include "render/camera.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "vehicle/control_button.h"
#include "vehicle/dashboard.h"
#include "vehicle/mobile_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Builds a level scene from code, writes play parameters into an in-memory store, loads the scene
// and checks what the manager made of them. Each load runs build(), which wires the manager's
// fields and records the same objects in level, so tests call a manager method and then read those
// objects, the store and the log. Options and store keys must be set before play(), because the
// scene start reads them. Delayed loads are checked by running counted frames on either side of
// the expected moment. The time scale is global and the store lasts for a whole test, so tests
// that loop must reset what they changed.
constexpr float kFrame = 1.0f / 60.0f;
// Missions and start points have the indexes 0 to 4; tests use 9 and -1 to fall outside.
constexpr int kLevels = 5;

// The objects of the level scene, found again after every (re)load.
struct Level {
    // These pointers belong to the scene of the latest load and dangle after the next one until
    // build() has replaced them.
    GamePlayManager* manager = nullptr;
    Canvas* canvas = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* pressPanel = nullptr;
    GameObject* rotatingCam = nullptr;
    GameObject* traffic = nullptr;
    GameObject* parkingCount = nullptr;
    std::vector<GameObject*> missions;
    GameObject* gauges = nullptr;
    GameObject* controllerButtons = nullptr;
    ControlButton* gas = nullptr;
    GameObject* pausePanel = nullptr;
    Text* coinText = nullptr;
    PelmoraNotification* monitor = nullptr;
    Camera* parkingCam = nullptr;
    // The one field that survives a reload. It lets a test tell a reloaded "Level" from the old
    // one, as both have the same name.
    int loads = 0;
};

// Read by build(), so a change takes effect at the next load and not in a running scene.
struct LevelOptions {
    bool isTesting = false;
    int testingLevel = 0;
    bool withTraffic = true;
};

// Sets the active state right at creation, before the scene starts. A null parent makes a root
// object.
GameObject& panel(Scene& s, GameObject* parent, const char* name, bool active) {
    GameObject& o = s.createObject(name, parent);
    o.setActive(active);
    return o;
}

// A car template: a solid body tagged "Car" with the player-car behaviour.
ObjectTemplate carTemplate(std::string name) {
    // The name is captured by value, because the recipe is used long after this function has
    // returned.
    return {name, [name](Scene& s, GameObject* parent) -> GameObject& {
                GameObject& car = s.createObject(name, parent);
                car.tag = "Car";
                car.addComponent<RigidBody>().mass = 1200;
                car.addComponent<BoxCollider>().setSize({1.8f, 1, 4.2f});
                car.addComponent<TriggeringManager>();
                return car;
            }};
}

class GamePlayManagerTest : public ::testing::Test {
protected:
    // The engine keeps plain pointers to physics and store. Being declared earlier, they are
    // destroyed after it.
    PhysicsWorld physics; // outlives the engine
    std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    Engine engine;
    Device device;
    Level level;
    LevelOptions options;

    // Only two scenes are registered. "Garage_Baked" is left out, which is why the main menu test
    // can expect a refused load.
    GamePlayManagerTest() {
        engine.addSystem(physics);
        engine.setService<PhysicsWorld>(&physics);
        engine.setService<PrefStore>(store.get());
        engine.setService<Device>(&device);
        engine.registerScene("Level", [this](Scene& s) { build(s); });
        engine.registerScene("GameOver", [](Scene& s) { s.createObject("Result"); });
    }
    ~GamePlayManagerTest() override { engine.shutdown(); }

    void build(Scene& s) {
        // The counter is saved across the reset. Replacing the whole struct also empties missions,
        // which would otherwise keep pointers from the previous load in front.
        const int loads = level.loads;
        level = Level{};
        level.loads = loads + 1;
        // Before the manager: its creation step hides the dashboard in modes 1 and 3.
        GameObject& dash = s.createObject("Dashboard");
        Dashboard& d = dash.addComponent<Dashboard>();
        // Both start visible, so finding them hidden in modes 1 and 3 proves that something
        // switched them off.
        level.gauges = d.gauges = &panel(s, &dash, "Gauges", true);
        level.controllerButtons = d.controllerButtons = &panel(s, &dash, "Buttons", true);

        GameObject& ui = s.createObject("Canvas");
        level.canvas = &ui.addComponent<Canvas>();
        GamePlayManager& m = ui.addComponent<GamePlayManager>();
        level.manager = &m;
        m.isTesting = options.isTesting;
        m.testingLevel = options.testingLevel;
        level.loadingPanel = m.loadingPanel = &panel(s, &ui, "Loading", false);
        level.pressPanel = m.pressToContinuePanel = &panel(s, &ui, "PressToContinue", false);
        // Starts active while the traffic starts inactive, so mode 0 has to change both of them.
        level.parkingCount = m.parkingCount = &panel(s, &ui, "ParkingCount", true);
        m.shopPanel = &panel(s, &ui, "Shop", false);
        GameObject& health = panel(s, &ui, "CarHealth", true);
        panel(s, &health, "Label", true).addComponent<Text>();
        m.carHealthUi = &health;

        level.rotatingCam = m.rotatingCam = &panel(s, nullptr, "RotatingCam", true);
        // Without traffic the manager's field is left as it is by default and level.traffic stays
        // null, so such a test must not read it.
        if (options.withTraffic)
            level.traffic = m.trafficSpawner = &panel(s, nullptr, "Traffic", false);
        // Index 0 is CarA and index 1 is CarB; the order decides what a stored vehicle index
        // means.
        m.cars = {carTemplate("CarA"), carTemplate("CarB")};
        for (int i = 0; i < kLevels; ++i) {
            GameObject& mission = panel(s, nullptr, ("Mission" + std::to_string(i)).c_str(), false);
            level.missions.push_back(&mission);
            m.missions.push_back(&mission);
            GameObject& spawn = panel(s, nullptr, ("Spawn" + std::to_string(i)).c_str(), true);
            // The start points lie 100 apart, so x alone tells which one was used: level 4 gives
            // 400. The turn by 90 degrees shows that the heading is taken over too.
            spawn.transform.setPosition({100.0f * float(i), 0, 10});
            spawn.transform.setEulerAngles({0, 90, 0});
            m.spawnPos.push_back(&spawn.transform);
        }

        GameObject& controls = s.createObject("Controls");
        GameObject& gas = s.createObject("Gas", &controls);
        gas.addComponent<RectTransform>();
        gas.addComponent<Image>();
        // The one pedal wired up. Tests press it to see whether a level end lets go of the
        // controls.
        level.gas = &gas.addComponent<ControlButton>();
        controls.addComponent<MobileControls>().gas = level.gas;

        GameObject& settings = s.createObject("Settings");
        SettingManager& sm = settings.addComponent<SettingManager>();
        level.pausePanel = sm.setting_PausePanel = &panel(s, &settings, "PausePanel", false);
        // A child of the pause panel, so the amount is visible only while that panel is.
        GameObject& coins = panel(s, sm.setting_PausePanel, "Coins", true);
        level.coinText = &coins.addComponent<Text>();
        sm.gamePlayPauseEarning = &coins;

        level.monitor = &s.createObject("Monitor").addComponent<PelmoraNotification>();

        GameObject& camAnim = s.createObject("ParkingCamera");
        level.parkingCam = &camAnim.addComponent<Camera>();
        // Off at first, so that a test can see the driving view switch it on.
        level.parkingCam->setEnabled(false);
        camAnim.addComponent<CamAnimationClassicParking>().cam = level.parkingCam;
    }

    // Stores the three inputs, loads the level and runs one frame so that the scene start is done.
    // That start may write keys itself, so SelectedLevel can differ afterwards.
    void play(float mode, float selectedLevel, int car = 0) {
        store->setFloat(keys::Mode, mode);
        store->setFloat(keys::SelectedLevel, selectedLevel);
        store->setInt(keys::SelectedVehicleIndex, car);
        ASSERT_TRUE(engine.loadSceneNow("Level"));
        frames(1);
    }

    void frames(int n) {
        // Frames count real time. Game time is that multiplied by the time scale, and does not
        // advance at 0.
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    std::string sceneName() const { return engine.activeScene()->name(); }
};

// ---- Scene start ----

TEST_F(GamePlayManagerTest, SelectedLevelPicksMissionAndStartPointAndCarIndexPicksTemplate) {
    struct Row {
        float selectedLevel;
        int car;
        int mission;
        const char* carName;
    };
    // The level is stored as a float and cut off to an index: 2.9 picks mission 2, not 3.
    for (const Row& row :
         {Row{3.0f, 1, 3, "CarB"}, Row{0, 0, 0, "CarA"}, Row{2.9f, 0, 2, "CarA"}}) {
        SCOPED_TRACE(row.selectedLevel);
        play(0, row.selectedLevel, row.car);
        GamePlayManager& m = *level.manager;
        EXPECT_EQ(m.currentMissionID, row.mission);
        EXPECT_EQ(m.currentMission, level.missions[std::size_t(row.mission)]);
        // Looks at all five missions, so a second one left active would be noticed as well.
        for (int i = 0; i < kLevels; ++i)
            EXPECT_EQ(level.missions[std::size_t(i)]->activeSelf(), i == row.mission);
        // Stops the test here, since the lines below dereference the car.
        ASSERT_NE(m.playerCar, nullptr);
        EXPECT_EQ(m.playerCar->name, row.carName);
        EXPECT_TRUE(m.playerCar->activeInHierarchy());
        const Vec3 at = m.playerCar->transform.position();
        EXPECT_FLOAT_EQ(at.x, 100.0f * float(row.mission));
        EXPECT_FLOAT_EQ(at.z, 10);
        EXPECT_NEAR(m.playerCar->transform.eulerAngles().y, 90, 0.01);
        ASSERT_TRUE(TriggeringManager::instance);
        EXPECT_EQ(TriggeringManager::instance->carHealth, 4);
    }
}

TEST_F(GamePlayManagerTest, ModeDecidesTrafficParkingCounterAndPressToContinue) {
    struct Row {
        float mode;
        bool traffic, counter, pressPanel;
    };
    // Mode 2 has a test of its own, because it creates no car at the scene start.
    for (const Row& row :
         {Row{0, true, false, false}, Row{1, false, true, true}, Row{3, false, true, true}}) {
        SCOPED_TRACE(row.mode);
        play(row.mode, 1);
        EXPECT_EQ(level.traffic->activeSelf(), row.traffic);
        EXPECT_EQ(level.parkingCount->activeSelf(), row.counter);
        EXPECT_EQ(level.pressPanel->activeSelf(), row.pressPanel);
        // Behind the press-to-continue panel the dashboard waits hidden.
        EXPECT_EQ(level.gauges->activeSelf(), !row.pressPanel);
        EXPECT_EQ(level.controllerButtons->activeSelf(), !row.pressPanel);
    }
}

TEST_F(GamePlayManagerTest, LessonModeWithoutTrafficSpawnerStillStarts) {
    // Has to come before play(). Mode 0 is the one that switches traffic on, so it is the one that
    // meets the missing object.
    options.withTraffic = false;
    play(0, 2);
    EXPECT_NE(level.manager->playerCar, nullptr);
    EXPECT_TRUE(level.missions[2]->activeSelf());
}

TEST_F(GamePlayManagerTest, SelfCreativeModeTakesLevelFromMissionCounterAndSpawnsNoCar) {
    // The mission counter says 4 and play() stores level 1, so the 4 read back shows that the
    // counter replaced the selection.
    store->setFloat(keys::SelfCreativeMission, 4.0f);
    LogCapture log;
    play(2, 1);
    EXPECT_FLOAT_EQ(store->getFloat(keys::SelectedLevel), 4.0f);
    EXPECT_EQ(level.manager->currentMissionID, 4);
    EXPECT_EQ(level.manager->playerCar, nullptr);
    EXPECT_FALSE(level.missions[4]->activeSelf()); // the self-creative mode spawns later
    EXPECT_FALSE(level.traffic->activeSelf());
    EXPECT_TRUE(log.contains("no SelfCreativeMode in this scene"));

    // Stands in for the later spawn. Only now does mission 4 become active and the car appear at x
    // = 4 * 100.
    level.manager->spawnPlayerCar();
    ASSERT_NE(level.manager->playerCar, nullptr);
    EXPECT_FLOAT_EQ(level.manager->playerCar->transform.position().x, 400);
    EXPECT_TRUE(level.missions[4]->activeSelf());
    EXPECT_FALSE(level.traffic->activeSelf());
    EXPECT_FALSE(level.parkingCount->activeSelf());
}

TEST_F(GamePlayManagerTest, TestingSwitchWritesTheNextLevelButPlaysTheStoredOne) {
    options.isTesting = true;
    // Outside the five missions, so playing it by mistake could not go unnoticed.
    options.testingLevel = 7;
    // Set to 0 first, so the 1 found later was written by the scene start.
    store->setInt(keys::IsFromGarage, 0);
    play(0, 3);
    // The stored 3 is read before the 7 is written over it, so the testing level applies from the
    // next load on.
    EXPECT_EQ(level.manager->currentMissionID, 3);
    EXPECT_FLOAT_EQ(store->getFloat(keys::SelectedLevel), 7);
    EXPECT_EQ(store->getInt(keys::IsFromGarage), 1);
}

TEST_F(GamePlayManagerTest, LevelOrCarOutsideTheTablesIsLoggedWithoutACar) {
    struct Row {
        float selectedLevel;
        int car;
        const char* said;
    };
    // In the second row mission 1 exists, so the car lookup alone fails. 1e12 does not fit an int,
    // and converting it would be undefined in C++, so it has a message of its own instead of "no
    // mission".
    for (const Row& row :
         {Row{9, 0, "no mission for level 9"}, Row{1, 5, "no car template for car index 5"},
          Row{-1, 0, "no mission for level -1"},
          Row{1e12f, 0, "'selectedLevel' holds no level number"}}) {
        SCOPED_TRACE(row.said);
        // Opened before play(), because the messages are written during the scene start.
        LogCapture log;
        play(0, row.selectedLevel, row.car);
        EXPECT_TRUE(log.contains(row.said)) << log.text();
        if (row.car == 5) {
            EXPECT_EQ(level.manager->playerCar, nullptr);
        }
    }
}

TEST_F(GamePlayManagerTest, PressContinueStartsTheDrivingView) {
    play(1, 0);
    // A handle turns false once its object is gone, whereas a plain pointer would be left dangling
    // and could not be checked.
    Handle<GameObject> rotating(level.rotatingCam);
    level.manager->pressContinue();
    EXPECT_FALSE(level.pressPanel->activeSelf());
    EXPECT_TRUE(level.parkingCam->enabled());
    EXPECT_TRUE(level.gauges->activeSelf());
    EXPECT_TRUE(level.controllerButtons->activeSelf());
    // The destruction takes effect during a frame, so the handle is checked after one has run.
    frames(1);
    EXPECT_FALSE(rotating);
    EXPECT_EQ(level.manager->rotatingCam, nullptr);
    level.manager->pressContinue(); // a second press finds nothing to destroy
}

// ---- Level ends ----

TEST_F(GamePlayManagerTest, LevelCompleteWritesOutcomeReleasesControlsAndLoadsGameOver) {
    play(1, 2);
    // Two different numbers, so that swapped keys would show.
    level.monitor->noOfRulesFollowed = 3;
    level.monitor->noOfRulesUnFollowed = 2;
    // Held down on purpose, so that the release by levelComplete() can be seen below.
    level.gas->press();
    LogCapture log;
    level.manager->levelComplete();

    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    EXPECT_EQ(store->getInt(keys::RulesFollowed), 3);
    EXPECT_EQ(store->getInt(keys::RulesNotFollowed), 2);
    EXPECT_FLOAT_EQ(store->getFloat(keys::CarHit), 4);
    EXPECT_FALSE(level.gas->pressed);
    EXPECT_FALSE(level.canvas->enabled());
    EXPECT_TRUE(level.loadingPanel->activeSelf());
    EXPECT_TRUE(log.contains("HideBanner skipped"));

    frames(2); // 0.033 s of the 0.05 s
    EXPECT_EQ(sceneName(), "Level");
    // Four frames in all, 0.067 s, which is past the 0.05 s delay.
    frames(2);
    EXPECT_EQ(sceneName(), "GameOver");
}

TEST_F(GamePlayManagerTest, LevelFailInSlowMotionWritesTheSameCountersAndWaitsAQuarterSecond) {
    play(0, 1);
    level.monitor->noOfRulesFollowed = 3;
    level.monitor->noOfRulesUnFollowed = 2;
    // Not the starting value of 4, so the stored CarHit must come from this car's current health.
    TriggeringManager::instance->carHealth = 1;
    level.gas->press();
    Time::setTimeScale(0.2f); // what the failing collision does first
    level.manager->levelFail();

    EXPECT_EQ(store->getInt(keys::GameStatus), 1);
    EXPECT_EQ(store->getInt(keys::RulesFollowed), 3);
    EXPECT_EQ(store->getInt(keys::RulesNotFollowed), 2);
    EXPECT_FLOAT_EQ(store->getFloat(keys::CarHit), 1);
    EXPECT_TRUE(level.loadingPanel->activeSelf());
    EXPECT_TRUE(level.gas->pressed); // unlike a completed level
    EXPECT_TRUE(level.canvas->enabled());

    // 0.05 s of game time at scale 0.2 takes 0.25 s real, or 15 frames. The checks at 13 and 16
    // frames lie on either side.
    frames(13); // 0.217 s real = 0.043 s of game time
    EXPECT_EQ(sceneName(), "Level");
    frames(3); // 0.267 s real
    EXPECT_EQ(sceneName(), "GameOver");
}

TEST_F(GamePlayManagerTest, SecondLevelEndRewritesTheKeysAndStillLoadsGameOver) {
    play(0, 0);
    // Failing first would store status 1, so the 0 below shows that the later end wins.
    level.manager->levelFail();
    level.manager->levelComplete();
    EXPECT_EQ(store->getInt(keys::GameStatus), 0);
    frames(4);
    EXPECT_EQ(sceneName(), "GameOver");
    // Gives a load left over from the other level end time to come due; the scene must still be
    // "GameOver" then.
    frames(4);
    EXPECT_EQ(sceneName(), "GameOver");
}

// ---- Pause menu ----

TEST_F(GamePlayManagerTest, PauseStopsTheClockAndShowsCoinsResumeRestartsIt) {
    play(0, 0);
    // Changed after the load, so the label can be right only if the amount is read when the pause
    // begins. A whole amount is shown without decimals, as 1500 below.
    store->setFloat(keys::TotalEarning, 1234.5f);
    level.manager->levelPause();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(level.pausePanel->activeSelf());
    EXPECT_EQ(level.coinText->text, "1234.5");

    // Changed during the pause, so the new text proves that opening the shop refreshes the label.
    store->setFloat(keys::TotalEarning, 1500);
    level.manager->openShopPanel();
    EXPECT_TRUE(level.manager->shopPanel->activeSelf());
    EXPECT_EQ(level.coinText->text, "1500");
    level.manager->closeShopPanel();
    EXPECT_FALSE(level.manager->shopPanel->activeSelf());

    level.manager->resume();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(level.pausePanel->activeSelf());
}

struct TrialCase {
    int vehicleToBuy, threeTimeAdBuy, lastStored, selected;
    // The expected values after leaving. In the first row car 1 is given back for stored car 0 and
    // VehicleToBuy is cleared; in the second car 1 stays and ThreeTimeAdBuy goes from 1 to 0. The
    // fourth row expects ThreeTimeAdBuy to be cleared as well, with the selection unchanged.
    int wantVehicleToBuy, wantThreeTimeAdBuy, wantSelected;
};

// A lent car that was not won goes back to the own car; a won car stays selected and
// only its flag is cleared; without a trial nothing changes.
const TrialCase kTrialCases[] = {
    {1, 0, 0, 1, 0, 0, 0},
    {1, 1, 0, 1, 1, 0, 1},
    {0, 0, 0, 1, 0, 0, 1},
    {0, 1, 0, 1, 0, 0, 1},
};

// Leaves out the selected car, because play() has already stored it. Call it after play() so that
// the scene start cannot touch these keys.
void writeTrial(PrefStore& store, const TrialCase& c) {
    store.setInt(keys::VehicleToBuy, c.vehicleToBuy);
    store.setInt(keys::ThreeTimeAdBuy, c.threeTimeAdBuy);
    store.setInt(keys::LastStoredVehicle, c.lastStored);
}

// Compares the three keys that a pause exit may change; LastStoredVehicle is input only.
void expectTrial(const PrefStore& store, const TrialCase& c) {
    EXPECT_EQ(store.getInt(keys::VehicleToBuy), c.wantVehicleToBuy);
    EXPECT_EQ(store.getInt(keys::ThreeTimeAdBuy), c.wantThreeTimeAdBuy);
    EXPECT_EQ(store.getInt(keys::SelectedVehicleIndex), c.wantSelected);
}

TEST_F(GamePlayManagerTest, RestartRevertsTrialCarAndReloadsTheLevelWithThatCar) {
    for (const TrialCase& c : kTrialCases) {
        SCOPED_TRACE(testing::Message() << c.vehicleToBuy << c.threeTimeAdBuy);
        play(0, 1, c.selected);
        writeTrial(*store, c);
        // Taken before the restart, since the scene name is "Level" on both sides of the reload.
        const int loads = level.loads;
        level.manager->levelPause();
        LogCapture log;
        level.manager->restart();
        // The clock, the panels and the keys are checked before any frame has run, so restart()
        // must settle them itself; the reload follows in the next frame.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(level.loadingPanel->activeSelf());
        EXPECT_FALSE(level.pausePanel->activeSelf());
        expectTrial(*store, c);
        EXPECT_TRUE(log.contains("LogGamePauseRestart skipped"));
        frames(1);
        EXPECT_EQ(sceneName(), "Level");
        EXPECT_EQ(level.loads, loads + 1);
        ASSERT_NE(level.manager->playerCar, nullptr);
        // Shows that the keys were reverted before the reload used them: in the first row the
        // level starts with CarB and comes back with CarA.
        EXPECT_EQ(level.manager->playerCar->name, c.wantSelected == 0 ? "CarA" : "CarB");
    }
}

TEST_F(GamePlayManagerTest, MainMenuCountsTheGarageVisitRevertsTrialAndKeepsTheClockStopped) {
    struct Row {
        int visit, counter, wantVisit, wantCounter;
    };
    // With visit 0 and a counter below 2, visit becomes 1 and the counter goes straight to 2, from
    // 0 as well as from 1. With the counter at 2, or visit already 1, both stay as they were.
    for (const Row& row : {Row{0, 0, 1, 2}, Row{0, 1, 1, 2}, Row{0, 2, 0, 2}, Row{1, 0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << row.visit << "/" << row.counter);
        play(0, 0, 1);
        store->setInt(keys::NormalVisit, row.visit);
        store->setInt(keys::NormalVisitCounter, row.counter);
        // The case of a lent car that was not won, so leaving for the menu must give back car 0
        // just as a restart does.
        writeTrial(*store, kTrialCases[0]);
        level.manager->levelPause();
        LogCapture log;
        level.manager->mainMenu();
        EXPECT_EQ(store->getInt(keys::NormalVisit), row.wantVisit);
        EXPECT_EQ(store->getInt(keys::NormalVisitCounter), row.wantCounter);
        expectTrial(*store, kTrialCases[0]);
        // Unlike restart(), this exit leaves the clock at 0.
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(level.loadingPanel->activeSelf());
        EXPECT_TRUE(log.contains("LogGamePauseHome skipped"));
        // Until the garage scene exists the engine refuses the load and says so.
        EXPECT_TRUE(log.contains("Garage_Baked")) << log.text();
        frames(1);
        EXPECT_EQ(sceneName(), "Level");
        // The time scale is global and would still be 0 when the next row, or another test,
        // begins.
        Time::setTimeScale(1);
    }
}

TEST_F(GamePlayManagerTest, ExternalPagesOpenThePolicyAndTheStorePageOfThisApp) {
    play(0, 0);
    level.manager->applyPrivacyPolicy();
    level.manager->rateUsYes();
    // An ASSERT, because the lines below index the list and must not run if an entry is missing.
    ASSERT_EQ(device.openedUrls().size(), 2u);
    EXPECT_EQ(device.openedUrls()[0], level.manager->privacyPolicyUrl);
    // The store address is a prefix completed with the device's application id, so it follows the
    // app it runs in.
    EXPECT_EQ(device.openedUrls()[1], level.manager->storeDetailsUrl + device.applicationId());
}

} // namespace
} // namespace kb
