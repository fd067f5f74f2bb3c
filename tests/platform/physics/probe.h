#pragma once
// Test helpers for the physics layer: a behaviour that writes every physics event it
// receives into a shared journal, and the physics fixture with that journal.

#include "core/core.h"
#include "physics/physics.h"
#include "support/physics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kb::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // The lines in sorted order: the order of the two sides of one event is Box2D's.
    std::string sorted() const {
        std::vector<std::string> s = lines;
        std::sort(s.begin(), s.end());
        std::string out;
        for (auto& l : s)
            out += (out.empty() ? "" : " ") + l;
        return out;
    }
    int count(const std::string& fragment) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
    void clear() { lines.clear(); }
};

// Writes "Label:enter:Other" and the like; hooks let a test act inside a handler.
class Probe : public Behaviour {
public:
    Probe(Journal& j, std::string label) : journal(&j), name(std::move(label)) {}
    Journal* journal;
    std::string name;
    std::function<void(Probe&, Collider&)> onEnter;
    std::function<void(Probe&, Collider&)> onExit;
    std::vector<Collision> hits; // copies of every collision enter

    void onTriggerEnter(Collider& other) override {
        write("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerStay(Collider& other) override { write("stay", other); }
    void onTriggerExit(Collider& other) override {
        write("exit", other);
        if (onExit) onExit(*this, other);
    }
    void onCollisionEnter(const Collision& c) override {
        hits.push_back(c);
        write("hit", *c.collider);
    }
    void onCollisionExit(const Collision& c) override {
        EXPECT_EQ(c.contactCount, 0);
        write("unhit", *c.collider);
    }

private:
    void write(const char* what, Collider& other) {
        journal->add(name + ":" + what + ":" + other.gameObject().name);
    }
};

// The engine and world of every physics test, with the journal its probes write to.
struct PhysicsFixture : PhysicsTest {
    Journal j;
};

// An object with a box collider (and a probe named after it).
inline GameObject& makeBox(Scene& s, Journal& j, const char* name, Vec3 position, Vec3 size,
                           bool trigger, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform.setLocalPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    o.addComponent<Probe>(j, name);
    return o;
}

inline RigidBody& makeBody(GameObject& o, bool kinematic = false) {
    auto& rb = o.addComponent<RigidBody>();
    rb.isKinematic = kinematic;
    rb.angularDrag = 0;
    return rb;
}

} // namespace kb::test
