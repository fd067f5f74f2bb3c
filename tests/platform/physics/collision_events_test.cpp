// Collision events: enter with contact points where the boxes meet, seen from each side,
// and exit when they part.

#include "probe.h"

using namespace kb;
using namespace kb::test;

namespace {

struct CollisionEvents : PhysicsFixture {};

TEST_F(CollisionEvents, EnterCarriesContactPointsAtTheFaceSeenFromEachSideAndExitOnParting) {
    // The wall's near face is at x = 1.5; the car's front starts at x = 0.5, at 5 m/s.
    load([&](Scene& s) {
        makeBox(s, j, "Wall", {2, 0, 0}, {1, 3, 4}, false);
        GameObject& car = makeBox(s, j, "Car", {0, 0.5f, 0}, {1, 1, 1}, false);
        makeBody(car).setVelocity({5, 0, 0});
    });
    auto& carProbe = get<Probe>("Car");
    auto& wallProbe = get<Probe>("Wall");
    for (int i = 0; i < 30 && carProbe.hits.empty(); ++i)
        step();
    ASSERT_EQ(carProbe.hits.size(), 1u);
    ASSERT_EQ(wallProbe.hits.size(), 1u);

    const Collision& seenByCar = carProbe.hits[0];
    EXPECT_EQ(seenByCar.collider, &get<BoxCollider>("Wall"));
    EXPECT_EQ(seenByCar.gameObject, &find("Wall"));
    EXPECT_EQ(seenByCar.rigidbody, nullptr);
    EXPECT_NEAR(seenByCar.relativeVelocity.x, -5, 0.01f);
    ASSERT_EQ(seenByCar.contactCount, 2);
    float zs[2];
    for (int i = 0; i < 2; ++i) {
        const ContactPoint& p = seenByCar.contacts[std::size_t(i)];
        EXPECT_NEAR(p.point.x, 1.5f, 0.03f);
        EXPECT_FLOAT_EQ(p.point.y, 0.5f); // the car's height
        EXPECT_NEAR(std::abs(p.point.z), 0.5f, 0.03f);
        EXPECT_NEAR(p.normal.x, -1, 1e-4f); // from the wall toward the car
        EXPECT_EQ(p.thisCollider, &get<BoxCollider>("Car"));
        EXPECT_EQ(p.otherCollider, &get<BoxCollider>("Wall"));
        zs[i] = p.point.z;
    }
    EXPECT_LT(zs[0] * zs[1], 0) << "one point at each corner of the car's front";

    const Collision& seenByWall = wallProbe.hits[0];
    EXPECT_EQ(seenByWall.collider, &get<BoxCollider>("Car"));
    EXPECT_EQ(seenByWall.rigidbody, &get<RigidBody>("Car"));
    EXPECT_NEAR(seenByWall.relativeVelocity.x, 5, 0.01f);
    ASSERT_EQ(seenByWall.contactCount, 2);
    EXPECT_NEAR(seenByWall.contacts[0].normal.x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(seenByWall.contacts[0].point.y, 0.0f);

    // The solid wall stops the car; backing away ends the contact on both sides.
    step(5);
    EXPECT_LT(find("Car").transform.position().x, 1.0f);
    EXPECT_EQ(j.count(":unhit:"), 0);
    get<RigidBody>("Car").setVelocity({-5, 0, 0});
    step(5);
    EXPECT_EQ(j.count("Car:unhit:Wall"), 1);
    EXPECT_EQ(j.count("Wall:unhit:Car"), 1);
    EXPECT_EQ(carProbe.hits.size(), 1u);
}

TEST_F(CollisionEvents, DisablingEitherSideEndsTheCollisionAtOnce) {
    for (const char* toggled : {"Wall", "Car"}) {
        SCOPED_TRACE(toggled);
        j.clear();
        load([&](Scene& s) {
            makeBox(s, j, "Wall", {1, 0, 0}, {1, 1, 1}, false);
            makeBody(makeBox(s, j, "Car", {0.1f, 0, 0}, {1, 1, 1}, false)).setVelocity({3, 0, 0});
        });
        step(3);
        ASSERT_EQ(j.count(":hit:"), 2);
        get<BoxCollider>(toggled).setEnabled(false);
        EXPECT_EQ(j.count("Car:unhit:Wall"), 1);
        EXPECT_EQ(j.count("Wall:unhit:Car"), 1);
    }
}

} // namespace
