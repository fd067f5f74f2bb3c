// The world syncs only the colliders and bodies that something marked since the last
// step: a write of their transform or of a parent's, a move to another parent, a
// re-enable, a teleport of their body, a change of their fields. A case that is not
// marked shows as a missing exit or enter at the next step.

#include "probe.h"

using namespace kb;
using namespace kb::test;

namespace {

struct Resync : PhysicsFixture {
    // Base/Holder/Zone: a 2 x 2 trigger at the origin, two levels down; Far: an empty
    // object 10 m away; Car/Mount/Shell: a parked car whose 1 x 1 box hangs one level
    // below its body. The car's probe is on the body's object.
    void build() {
        load([&](Scene& s) {
            GameObject& base = s.createObject("Base");
            GameObject& holder = s.createObject("Holder", &base);
            makeBox(s, j, "Zone", {0, 0, 0}, {2, 1, 2}, true, &holder);
            s.createObject("Far").transform.setLocalPosition({10, 0, 0});
            GameObject& car = s.createObject("Car");
            car.addComponent<Probe>(j, "Car");
            makeBody(car);
            GameObject& mount = s.createObject("Mount", &car);
            s.createObject("Shell", &mount).addComponent<BoxCollider>();
        });
    }
    Transform& at(const char* path) { return find(path).transform; }
};

const char* const kEnter = "Car:enter:Zone Car:stay:Zone Zone:enter:Shell Zone:stay:Shell";
const char* const kStay = "Car:stay:Zone Zone:stay:Shell";
const char* const kExit = "Car:exit:Zone Zone:exit:Shell";
const Vec3 kAway{10, 0, 0};

TEST_F(Resync, WhatGameCodeChangesBetweenStepsIsSyncedBeforeTheNext) {
    struct Row {
        const char* what;
        std::function<void(Resync&)> change; // runs with the pair touching
        std::string heard;                   // sorted, during the change and the next step
    };
    const Row rows[] = {
        {"nothing", [](Resync&) {}, kStay},
        {"the zone moved by its setter",
         [](Resync& t) { t.at("Base/Holder/Zone").setLocalPosition(kAway); }, kExit},
        {"its parent moved", [](Resync& t) { t.at("Base/Holder").setPosition(kAway); }, kExit},
        {"its grandparent moved", [](Resync& t) { t.at("Base").setLocalPosition(kAway); }, kExit},
        {"its grandparent shrunk round it",
         [](Resync& t) {
             t.at("Base").setLocalPosition({-5, 0, 0});
             t.at("Base/Holder").setLocalPosition({5, 0, 0});
             t.step(); // still over the car
             t.j.clear();
             t.at("Base").setLocalScale({0.1f, 1, 0.1f}); // the zone moves to x = -4.5
         },
         kExit},
        {"moved under a far parent",
         [](Resync& t) { t.find("Base/Holder/Zone").setParent(&t.find("Far"), false); }, kExit},
        {"moved under a far parent in place, then the old parent moved",
         [](Resync& t) {
             t.find("Base/Holder/Zone").setParent(&t.find("Far"));
             t.step();
             t.j.clear();
             t.at("Base/Holder").setLocalPosition(kAway);
         },
         kStay},
        {"moved under a far parent in place, then the new parent moved",
         [](Resync& t) {
             t.find("Base/Holder/Zone").setParent(&t.find("Far"));
             t.step();
             t.j.clear();
             t.at("Far").setLocalPosition({20, 0, 0});
         },
         kExit},
        {"its box moved by its center field",
         [](Resync& t) { t.get<BoxCollider>("Base/Holder/Zone").setCenter(kAway); }, kExit},
        {"disabled, moved away and enabled again",
         [](Resync& t) {
             auto& zone = t.get<BoxCollider>("Base/Holder/Zone");
             zone.setEnabled(false);
             t.at("Base/Holder/Zone").setLocalPosition(kAway);
             zone.setEnabled(true);
         },
         kExit},
        {"moved away, then disabled, moved back and enabled again",
         [](Resync& t) {
             t.at("Base/Holder").setLocalPosition(kAway);
             t.step();
             auto& zone = t.get<BoxCollider>("Base/Holder/Zone");
             zone.setEnabled(false);
             t.at("Base/Holder").setLocalPosition({});
             zone.setEnabled(true);
             t.j.clear();
         },
         kEnter},
        {"its parent deactivated, moved away and activated again",
         [](Resync& t) {
             t.find("Base/Holder").setActive(false);
             t.at("Base/Holder").setLocalPosition(kAway);
             t.find("Base/Holder").setActive(true);
         },
         // The zone's probe is inactive when its pair ends.
         "Car:exit:Zone"},
        {"the mount between the car's body and its box moved",
         [](Resync& t) { t.at("Car/Mount").setLocalPosition(kAway); }, kExit},
        {"the mount moved under a far object, leaving the body",
         [](Resync& t) { t.find("Car/Mount").setParent(&t.find("Far"), false); }, kExit},
        {"the car scaled up, which moves its box out and grows it",
         [](Resync& t) {
             t.at("Car/Mount").setLocalPosition({1.4f, 0, 0}); // the box still overlaps
             t.step();
             t.j.clear();
             t.at("Car").setLocalScale({2, 1, 2});
         },
         kExit},
        {"the car teleported by its transform",
         [](Resync& t) { t.at("Car").setLocalPosition(kAway); }, kExit},
        {"the car moved by movePosition",
         [](Resync& t) { t.get<RigidBody>("Car").movePosition(kAway); }, kExit},
        // The pair ends inside the call; a static box and a static zone never report.
        {"the car's body disabled, leaving its box static",
         [](Resync& t) { t.get<RigidBody>("Car").setEnabled(false); }, kExit},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        j.clear();
        build();
        step(2);
        ASSERT_EQ(j.count("Zone:enter:Shell"), 1);
        j.clear();
        r.change(*this);
        step();
        EXPECT_EQ(j.sorted(), r.heard);
    }
}

} // namespace
