// Boxes and bodies beyond what Box2D simulates: a box of 1e20 m, or one at infinity, would
// abort the run inside Box2D. The world builds no fixture for such a box (and switches such
// a body off) with one warning naming the object, and builds it once it is back in range.

#include "probe.h"

#include <limits>

using namespace kb;
using namespace kb::test;

namespace {

struct PhysicsBounds : PhysicsFixture {};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BadBox {
    const char* name;
    Vec3 position;
    Vec3 size;
};

TEST_F(PhysicsBounds, ABoxOutOfRangeGetsNoFixtureUntilItComesBack) {
    const BadBox cases[] = {
        {"1e20 m across", {0, 0, 2}, {1e20f, 1, 1}}, {"infinitely wide", {0, 0, 2}, {kInf, 1, 1}},
        {"NaN deep", {0, 0, 2}, {1, 1, kNaN}},       {"at infinity", {kInf, 0, 2}, {1, 1, 1}},
        {"1e6 m out", {0, 0, 1e6f}, {1, 1, 1}},
    };
    for (const BadBox& c : cases) {
        SCOPED_TRACE(c.name);
        j.clear();
        const int warnings = log.count(LogLevel::Warning);
        // The car drives at the wall from z = 0 at 30 m/s, fast enough for Box2D to sweep it
        // (where a 1e20 m box aborted the run).
        load([&](Scene& s) {
            makeBox(s, j, "Wall", c.position, c.size, false);
            makeBody(makeBox(s, j, "Car", {0, 0, 0}, {1, 1, 1}, false)).setVelocity({0, 0, 30});
        });
        step(10);
        EXPECT_EQ(log.count(LogLevel::Warning), warnings + 1) << log.text();
        EXPECT_TRUE(log.contains("BoxCollider on 'Wall': a box of")) << log.text();
        EXPECT_EQ(j.count(":hit:"), 0);

        // Back in range, ahead of the car: built at the next step, and hit.
        auto& wall = get<BoxCollider>("Wall");
        wall.setSize({4, 3, 1});
        find("Wall").transform.setLocalPosition({0, 0, find("Car").transform.position().z + 2});
        step(10);
        EXPECT_EQ(j.count("Car:hit:Wall"), 1);
        EXPECT_EQ(log.count(LogLevel::Warning), warnings + 1);

        // Out again: its fixture goes with one more warning, and the car drives on through.
        wall.setSize({1e20f, 1, 1});
        step(3);
        EXPECT_EQ(j.count("Car:unhit:Wall"), 1);
        EXPECT_EQ(log.count(LogLevel::Warning), warnings + 2);
    }
}

TEST_F(PhysicsBounds, ABodyPlacedOutOfRangeIsSwitchedOffUntilItIsPlacedBack) {
    load([&](Scene& s) {
        makeBox(s, j, "Wall", {2, 0, 0}, {1, 3, 4}, false);
        GameObject& car = makeBox(s, j, "Car", {kInf, 0, 0}, {1, 1, 1}, false);
        makeBody(car).setVelocity({5, 0, 0});
    });
    step(5);
    EXPECT_TRUE(log.contains("RigidBody on 'Car': position (inf")) << log.text();
    EXPECT_EQ(j.count(":hit:"), 0);

    find("Car").transform.setLocalPosition({0, 0, 0});
    get<RigidBody>("Car").setVelocity({5, 0, 0});
    step(10);
    EXPECT_EQ(j.count("Car:hit:Wall"), 1);
    EXPECT_LT(find("Car").transform.position().x, 1.0f);

    // Thrown far out in play: off again, the contact ends, and the world steps on.
    find("Car").transform.setLocalPosition({3e4f, 0, 0});
    step(3);
    EXPECT_EQ(j.count("Car:unhit:Wall"), 1);
    EXPECT_TRUE(log.contains("RigidBody on 'Car': position (30000")) << log.text();
}

} // namespace
