// A seeded run is pinned whole: two lessons, a parking level and a licence level played by
// the autopilot in one game give the same state hashes, level by level, on every run with
// the same seed. Another seed changes what the seed draws (the result screen's car offer)
// and nothing the level file seeds (the traffic). The hash itself moves with each part it
// covers.

#include "app/game.h"
#include "app/state_hash.h"
#include "campaign_run.h"
#include "core/core.h"
#include "data/level_catalogue.h"
#include "physics/box_collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "prefs/prefs.h"
#include "results/win_lose_canvas.h"
#include "vehicle/traffic_car.h"
#include "vehicle/traffic_spawner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kb;

namespace {

struct LevelPlay {
    const char* file;
    float mode;
    int level;
    std::string scene;
    double limitSeconds;
};

std::vector<LevelPlay> levelPlays() {
    const MapButton& parking = levelCatalogue().parkingMap.at(0);
    return {
        {"levels/day.json", 0, 0, "Day", 300},
        {"levels/day.json", 0, 1, "Day", 300},
        {"levels/parking.json", 1, 0,
         parking.environment == LevelEnvironment::airport ? "Airport" : "Car_Parking", 240},
        {"levels/license.json", 3, 0, "License Mode", 400},
    };
}

// Where the traffic stands as each Day scene unloads (the end of its level).
struct TrafficRecorder final : EngineSystem {
    explicit TrafficRecorder(Engine& e) : engine(e) { engine.addSystem(*this); }
    ~TrafficRecorder() override { engine.removeSystem(*this); }
    void sceneUnloading(Scene& scene) override {
        if (scene.name() != "Day") return;
        std::vector<Vec3>& places = positions.emplace_back();
        for (GameObject* root : scene.roots())
            for (TrafficSpawner* spawner : root->getComponentsInChildren<TrafficSpawner>(true))
                for (const Handle<TrafficCar>& car : spawner->cars())
                    if (car.get()) places.push_back(car->transform().position());
    }
    Engine& engine;
    std::vector<std::vector<Vec3>> positions;
};

struct CampaignRecord {
    std::vector<std::string> hashes; // after each level's first result frame
    std::vector<int> offeredCars;    // the result screen's car offer of each level
    std::vector<std::vector<Vec3>> traffic;
    std::string failure;
};

CampaignRecord playCampaign(std::uint64_t seed) {
    CampaignRecord record;
    LogCapture log;
    RunOptions options;
    options.seed = seed;
    Game game{options, Settings{}};
    StateHashWatch watch(game);
    TrafficRecorder traffic(game.engine());
    for (const LevelPlay& play : levelPlays()) {
        const test::CampaignRun run =
            test::playLevel(game, play.file, play.mode, play.level, play.scene, play.limitSeconds);
        if (!run.reachedResult) {
            record.failure = run.failure + "\n" + log.text();
            return record;
        }
        game.frame();
        const auto* canvas =
            game.engine().activeScene()->roots().empty() ? nullptr : [&]() -> Win_Lose_Canvas* {
            for (GameObject* root : game.engine().activeScene()->roots())
                if (auto* c = root->getComponentInChildren<Win_Lose_Canvas>(true)) return c;
            return nullptr;
        }();
        record.offeredCars.push_back(canvas ? canvas->selectedCarNo : -1);
        record.hashes.push_back(formatStateHash(watch.hash()));
    }
    record.traffic = traffic.positions;
    return record;
}

TEST(Determinism, TheSameSeedPlaysTheSameRunAndAnotherOnlyChangesWhatItDraws) {
    const CampaignRecord first = playCampaign(1);
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    const CampaignRecord again = playCampaign(1);
    ASSERT_TRUE(again.failure.empty()) << again.failure;
    EXPECT_EQ(first.hashes, again.hashes);
    EXPECT_EQ(first.offeredCars, again.offeredCars);
    for (int car : first.offeredCars)
        EXPECT_GE(car, 0) << "a result screen offered no car";

    const CampaignRecord other = playCampaign(2);
    ASSERT_TRUE(other.failure.empty()) << other.failure;
    EXPECT_NE(first.offeredCars, other.offeredCars) << "the seed draws the offered cars";
    EXPECT_NE(first.hashes.back(), other.hashes.back()); // the offer is kept in the store
    // The traffic is seeded by the level file: the same cars in the same places.
    ASSERT_EQ(first.traffic.size(), 2u) << "two Day levels were played";
    ASSERT_EQ(other.traffic.size(), first.traffic.size());
    for (std::size_t level = 0; level < first.traffic.size(); ++level) {
        ASSERT_FALSE(first.traffic[level].empty()) << "Day level " << level << " had no traffic";
        ASSERT_EQ(other.traffic[level].size(), first.traffic[level].size());
        for (std::size_t k = 0; k < first.traffic[level].size(); ++k)
            EXPECT_EQ(distance(other.traffic[level][k], first.traffic[level][k]), 0.0f)
                << "Day level " << level << ", traffic car " << k;
    }
    std::printf("[ hashes ] seed 1: %s %s %s %s; offers %d %d %d %d; seed 2 offers %d %d %d %d\n",
                first.hashes[0].c_str(), first.hashes[1].c_str(), first.hashes[2].c_str(),
                first.hashes[3].c_str(), first.offeredCars[0], first.offeredCars[1],
                first.offeredCars[2], first.offeredCars[3], other.offeredCars[0],
                other.offeredCars[1], other.offeredCars[2], other.offeredCars[3]);
}

// Each part the hash covers moves it: the scene's frames, a body's place, speed and turn,
// and a store value, its type or a new key; a frame of a world at rest moves only the count.
TEST(Determinism, TheHashMovesWithEachPartItCovers) {
    LogCapture log;
    Game game{RunOptions{}, Settings{}};
    StateHashWatch watch(game);
    game.engine().loadEmptyScene("Fixture");
    GameObject& box = game.engine().activeScene()->createObject("Box");
    box.addComponent<BoxCollider>();
    RigidBody& body = box.addComponent<RigidBody>();
    game.prefs().setInt("Coins", 5);
    game.prefs().setString("Name", "pupil");
    // Physics steps every 0.02 s: two frames hold at least one step.
    auto step = [&] {
        game.frame();
        game.frame();
    };
    step();
    ASSERT_EQ(watch.framesInScene(), 2);
    const PhysicsWorld* world = game.engine().service<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    int bodies = 0;
    world->forEachBody([&](const PhysicsBodyState&) { ++bodies; });
    ASSERT_EQ(bodies, 1);
    // The state without the frame count, so that a frame shows only what it moved.
    auto withoutFrames = [&] { return stateHash(0, world, game.prefs()); };

    const std::uint64_t atRest = withoutFrames();
    const std::uint64_t counted = watch.hash();
    step();
    EXPECT_EQ(withoutFrames(), atRest) << "a body at rest stays as it was";
    EXPECT_NE(watch.hash(), counted) << "the frame count";

    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"a body's place",
         [&] {
             body.movePosition(Vec3{3, 0, 0});
             step();
         }},
        {"a body's turn",
         [&] {
             body.setAngularVelocity(Vec3{0, 1, 0});
             step();
         }},
        {"a body's speed",
         [&] {
             body.setVelocity(Vec3{0, 0, 2});
             step();
         }},
        {"a store int", [&] { game.prefs().setInt("Coins", 6); }},
        {"a store value's type", [&] { game.prefs().setFloat("Coins", 6); }},
        {"a store string", [&] { game.prefs().setString("Name", "pupils"); }},
        {"a new key", [&] { game.prefs().setInt("Another", 0); }},
    };
    std::uint64_t before = withoutFrames();
    for (const auto& c : changes) {
        c.apply();
        const std::uint64_t after = withoutFrames();
        EXPECT_NE(after, before) << c.change;
        before = after;
    }
    // A scene load starts the count again.
    game.engine().loadEmptyScene("Other");
    EXPECT_EQ(watch.framesInScene(), 0);
    EXPECT_EQ(formatStateHash(0x0123456789abcdefull), "0123456789abcdef");
}

} // namespace
