// A steady physics step allocates nothing: queues keep their storage, and delivering
// trigger stays, resting collisions and kinematic trigger pairs needs no new memory.

#include "core/core.h"
#include "physics/physics.h"
#include "support/allocation_counter.h"
#include "support/physics_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

using namespace kb;

namespace {

class Counter : public Behaviour {
public:
    int events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onTriggerExit(Collider&) override { ++events; }
    void onCollisionEnter(const Collision&) override { ++events; }
    void onCollisionExit(const Collision&) override { ++events; }
};

GameObject& box(Scene& s, const char* name, Vec3 at, Vec3 size, bool trigger) {
    GameObject& o = s.createObject(name);
    o.transform.setLocalPosition(at);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    o.addComponent<Counter>();
    return o;
}

struct Allocation : test::PhysicsTest {};

// Steps the world itself, so that only the physics step is counted, not the frame around it.
TEST_F(Allocation, ASteadyPhysicsStepAllocatesNothing) {
    load([&](Scene& s) {
        box(s, "Zone", {0, 0, 0}, {40, 1, 40}, true);
        // Cruising through the zone, resting against a wall, and a kinematic one driving.
        box(s, "Car", {-10, 0, 0}, {1, 1, 2}, false)
            .addComponent<RigidBody>()
            .setVelocity({2, 0, 0});
        box(s, "Wall", {5, 0, 5}, {1, 1, 4}, false);
        auto& pushed = box(s, "Pushed", {4.4f, 0, 5}, {1, 1, 1}, false).addComponent<RigidBody>();
        pushed.drag = 0;
        box(s, "Bus", {0, 0, -10}, {2, 1, 4}, false).addComponent<RigidBody>().isKinematic = true;
    });
    get<RigidBody>("Bus").setVelocity({0, 0, 1});
    auto& pushed = get<RigidBody>("Pushed");
    for (int i = 0; i < 10; ++i) {
        pushed.addForce({5, 0, 0});
        world.physicsStep(0.02f);
    }
    const int before = get<Counter>("Zone").events;

    kb::test::gCountAllocations = true;
    for (int i = 0; i < 50; ++i) {
        pushed.addForce({5, 0, 0});
        world.physicsStep(0.02f);
    }
    kb::test::gCountAllocations = false;
    EXPECT_EQ(kb::test::gAllocations.load(), 0);
    // The zone heard a stay from each of the three bodies every step.
    EXPECT_EQ(get<Counter>("Zone").events - before, 150);
}

} // namespace
