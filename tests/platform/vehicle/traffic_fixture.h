#pragma once
// Fixture for the AI traffic: an engine with a physics world, small lane networks (a loop,
// a straight road, a crossroads, a grid of blocks) and helpers to place cars and volumes.

#include "core/core.h"
#include "physics/physics.h"
#include "support/physics_fixture.h"
#include "vehicle/lane_network.h"
#include "vehicle/pedestrian.h"
#include "vehicle/traffic_car.h"
#include "vehicle/traffic_spawner.h"
#include "vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kb::test {

inline constexpr float kLaneOffset = 1.75f; // metres from a road's centre line to a lane

// A closed loop: a 60 x 40 m rectangle driven clockwise seen from above, as one lane with
// rounded corners, linked to itself.
inline int addLoop(LaneNetwork& net, float limitKmh = 40, bool spawn = true) {
    std::vector<Vec3> pts;
    const float w = 30, h = 20, r = 8;
    auto arc = [&](float cx, float cz, float from) {
        for (int i = 0; i <= 6; ++i) {
            const float a = (from + 15.0f * i) * kDegToRad;
            pts.push_back({cx + r * std::sin(a), 0, cz + r * std::cos(a)});
        }
    };
    // Corners in driving order: yaw grows toward +x, so clockwise from above is
    // +z, then +x, then -z, then -x.
    arc(w - r, h - r, 0);     // top right: heading +z turning to +x
    arc(w - r, -h + r, 90);   // bottom right
    arc(-w + r, -h + r, 180); // bottom left
    arc(-w + r, h - r, 270);  // top left
    pts.push_back(pts.front());
    const int lane = net.addLane(pts, limitKmh, spawn);
    net.link(lane, lane);
    return lane;
}

// A straight one-way road along +z from z0 to z1 at x, leading nowhere.
inline int addStraight(LaneNetwork& net, float x, float z0, float z1, float limitKmh = 50) {
    return net.addLane({{x, 0, z0}, {x, 0, z1}}, limitKmh, true);
}

// The four lanes into and out of a crossroads at the origin, each `arm` metres long and
// ending `radius` metres from the centre. Index order: north, east, south, west (the
// direction the road runs away from the centre).
struct Crossroads {
    int junction = -1;
    int in[4]{};  // lanes toward the centre
    int out[4]{}; // lanes away from it
};

inline Vec2 armDir(int i) {
    const Vec2 d[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    return d[i];
}

inline Crossroads addCrossroads(LaneNetwork& net, Vec3 centre, float radius, float arm,
                                bool linkAll = true, float limitKmh = 40) {
    Crossroads x;
    x.junction = net.addJunction(centre, radius);
    for (int i = 0; i < 4; ++i) {
        const Vec2 d = armDir(i);
        const Vec2 right{d.y, -d.x}; // right of travelling away along d
        auto at = [&](float along, float side) {
            return Vec3{centre.x + d.x * along + right.x * side, 0,
                        centre.z + d.y * along + right.y * side};
        };
        // Away from the centre: keep right; toward it: the other side.
        x.out[i] = net.addLane({at(radius, kLaneOffset), at(radius + arm, kLaneOffset)}, limitKmh);
        x.in[i] =
            net.addLane({at(radius + arm, -kLaneOffset), at(radius, -kLaneOffset)}, limitKmh, true);
    }
    if (linkAll)
        for (int i = 0; i < 4; ++i)
            for (int o = 0; o < 4; ++o)
                if (o != i) net.link(x.in[i], x.out[o]);
    return x;
}

// A town of 2 x 2 blocks: 3 x 3 junctions `block` metres apart, two-way roads between
// neighbours, and every turn but the U-turn linked at each junction. A closed network.
inline void addGrid(LaneNetwork& net, float block = 60, float radius = 9, float limitKmh = 50) {
    struct End {
        int lane;
        Vec2 heading;
    };
    std::vector<End> in[9], out[9];
    auto node = [&](int i, int j) { return Vec2{i * block, j * block}; };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            net.addJunction({i * block, 0, j * block}, radius);
    auto road = [&](int a, int b) {
        const Vec2 pa = node(a / 3, a % 3), pb = node(b / 3, b % 3);
        const Vec2 u = (pb - pa) / (pb - pa).length();
        const Vec2 r{u.y, -u.x};
        const Vec2 from = pa + u * radius + r * kLaneOffset, to = pb - u * radius + r * kLaneOffset;
        const int lane = net.addLane({{from.x, 0, from.y}, {to.x, 0, to.y}}, limitKmh);
        out[a].push_back({lane, u});
        in[b].push_back({lane, u});
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int n = i * 3 + j;
            if (i < 2) road(n, n + 3), road(n + 3, n);
            if (j < 2) road(n, n + 1), road(n + 1, n);
        }
    for (int n = 0; n < 9; ++n)
        for (const End& a : in[n])
            for (const End& b : out[n])
                if (a.heading.x * b.heading.x + a.heading.y * b.heading.y > -0.9f)
                    net.link(a.lane, b.lane);
}

// An engine with a physics world and no player car; one per test, or several for runs side
// by side.
struct TrafficWorld : PhysicsRig {
    TrafficWorld() { PlayerVehicle::setActive(nullptr); }
};

struct TrafficFixture : ::testing::Test, TrafficWorld {};

// A spawner with no cars of its own: the test places cars on its network by hand.
inline TrafficSpawner& addSpawner(Scene& s, int cars = 0) {
    GameObject& o = s.createObject("Traffic");
    auto& sp = o.addComponent<TrafficSpawner>();
    sp.carCount = cars;
    return sp;
}

// A car of the spawner's set, placed on a lane (call once the scene is live).
inline TrafficCar& placeCar(TrafficSpawner& sp, int lane, float s) {
    TrafficCar* car = sp.addCar(lane, s);
    EXPECT_NE(car, nullptr);
    return *car;
}

// An object holding a trigger box tagged "Halt" of size (x, z).
inline GameObject& addHalt(Scene& s, Vec3 centre, Vec2 size, const char* name = "Halt") {
    GameObject& o = s.createObject(name);
    o.tag = "Halt";
    o.transform.setPosition(centre);
    auto& box = o.addComponent<BoxCollider>();
    box.setTrigger(true);
    box.setSize({size.x, 2, size.y});
    return o;
}

} // namespace kb::test
