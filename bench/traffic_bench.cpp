// AI traffic: cars in a town of 2 x 2 blocks (nine junctions), stepped through the physics
// world as the game does. Reports game seconds simulated per wall second and the CPU time
// of one physics step (the spawner's picture, sensing, reservations, driving and the Box2D
// step with its events), from no cars up to more than the lanes hold, so that the cost per
// car shows whether it stays flat. Then cars in the Day lesson scene, a whole headless game
// frame at a time (60 frames per game second, a physics step in most).

#include "app/game.h"
#include "core/core.h"
#include "physics/physics.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "state/keys.h"
#include "vehicle/lane_network.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f;

void buildTown(kb::LaneNetwork& net) {
    using kb::Vec2;
    const float block = 60, radius = 9, side = 1.75f;
    struct End {
        int lane;
        Vec2 heading;
    };
    std::vector<End> in[9], out[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            net.addJunction({i * block, 0, j * block}, radius);
    auto road = [&](int a, int b) {
        const Vec2 pa{a / 3 * block, a % 3 * block}, pb{b / 3 * block, b % 3 * block};
        const Vec2 u = (pb - pa) / (pb - pa).length();
        const Vec2 r{u.y, -u.x};
        const Vec2 from = pa + u * radius + r * side, to = pb - u * radius + r * side;
        const int lane = net.addLane({{from.x, 0, from.y}, {to.x, 0, to.y}}, 50);
        out[a].push_back({lane, u});
        in[b].push_back({lane, u});
    };
    for (int n = 0; n < 9; ++n) {
        if (n / 3 < 2) {
            road(n, n + 3);
            road(n + 3, n);
        }
        if (n % 3 < 2) {
            road(n, n + 1);
            road(n + 1, n);
        }
    }
    for (int n = 0; n < 9; ++n)
        for (const End& a : in[n])
            for (const End& b : out[n])
                if (a.heading.x * b.heading.x + a.heading.y * b.heading.y > -0.9f)
                    net.link(a.lane, b.lane);
}

struct Town {
    kb::PhysicsWorld world;
    kb::Engine engine;
    Town(int cars) {
        kb::Log::setEcho(false);
        engine.addSystem(world);
        engine.setService<kb::PhysicsWorld>(&world);
        engine.registerScene("Town", [cars](kb::Scene& s) {
            auto& sp = s.createObject("Traffic").addComponent<kb::TrafficSpawner>();
            sp.carCount = cars;
            sp.seed = 11;
            buildTown(sp.network);
        });
        engine.loadSceneNow("Town");
        for (int i = 0; i < 250; ++i) // five seconds to get the traffic going
            engine.runFrame(kStep);
    }
    ~Town() {
        engine.shutdown();
        kb::Log::setEcho(true);
    }
};

// One frame of 0.02 s (one physics step) with the given number of cars; the label says how
// many of them are on the roads (the rest wait to enter when the lanes are full).
void BM_TrafficStep(benchmark::State& state) {
    Town town(int(state.range(0)));
    for (auto _ : state)
        town.engine.runFrame(kStep);
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(kStep * double(state.iterations()), benchmark::Counter::kIsRate);
    const kb::GameObject* traffic = town.engine.activeScene()->find("Traffic");
    const int driving = traffic ? traffic->getComponent<kb::TrafficSpawner>()->drivingCount() : 0;
    state.SetLabel(std::to_string(state.range(0)) + " cars, " + std::to_string(driving) +
                   " driving");
}
BENCHMARK(BM_TrafficStep)
    ->Arg(0)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);
// The thirty-car step under its long-standing name.
BENCHMARK(BM_TrafficStep)->Name("BM_TrafficStep30Cars")->Arg(30)->Unit(benchmark::kMicrosecond);

// Day with its own cars and more on free stretches of its lanes up to `cars`, the player's
// car parked off the road. Null when the scene or its traffic is missing.
kb::TrafficSpawner* fillDay(kb::Game& game, int cars) {
    kb::Engine& e = game.engine();
    if (!e.hasScene("Day")) return nullptr;
    game.prefs().setFloat(kb::keys::Mode, 0);
    game.prefs().setFloat(kb::keys::SelectedLevel, 3);
    if (!e.loadSceneNow("Day")) return nullptr;
    kb::GamePlayManager* manager = kb::GamePlayManager::instance.get();
    if (!manager || !manager->trafficSpawner) return nullptr;
    auto* sp = manager->trafficSpawner->getComponent<kb::TrafficSpawner>();
    game.frame();
    if (!sp) return nullptr;
    if (kb::VehicleController* player = kb::PlayerVehicle::active())
        player->gameObject().transform.setPosition({-67, 0, -45});
    const kb::LaneNetwork& net = sp->network;
    for (int lane = 0; lane < net.laneCount() && int(sp->cars().size()) < cars; ++lane) {
        const kb::Lane& l = net.lane(lane);
        if (!l.valid || l.connector) continue;
        for (float at = 8; at < l.length - 8 && int(sp->cars().size()) < cars; at += 12) {
            const kb::LanePose pose = net.poseAt(lane, at);
            kb::TrafficBox place;
            place.centre = {pose.position.x, pose.position.z};
            place.forward = {pose.direction.x, pose.direction.z};
            place.halfWidth = 2.4f;
            place.halfLength = 5.1f;
            bool clear = true;
            for (const kb::Handle<kb::TrafficCar>& h : sp->cars())
                if (h && h->gameObject().activeInHierarchy() && place.overlaps(h->footprint(), 0))
                    clear = false;
            if (clear) sp->addCar(lane, at);
        }
    }
    for (int i = 0; i < 300; ++i) // five seconds to get the traffic going
        game.frame();
    return sp;
}

// One headless game frame of Day with thirty AI cars.
void BM_DayFrame30Cars(benchmark::State& state) {
    kb::Log::setEcho(false);
    kb::RunOptions options;
    options.headless = true;
    options.quiet = true;
    kb::Game game{options, kb::Settings{}};
    kb::TrafficSpawner* sp = fillDay(game, int(state.range(0)));
    if (!sp) {
        state.SkipWithError("no Day scene with traffic");
        kb::Log::setEcho(true);
        return;
    }
    for (auto _ : state)
        game.frame();
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(sp->cars().size()) + " cars");
    kb::Log::setEcho(true);
}
BENCHMARK(BM_DayFrame30Cars)->Arg(10)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
