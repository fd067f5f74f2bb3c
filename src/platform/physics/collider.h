#pragma once
// A collider: the footprint of an object in the ground plane, solid or a trigger volume.
// Height is ignored: two colliders touch when their (x, z) footprints overlap.
//
// A collider belongs to the nearest enabled RigidBody on its object or a parent; without
// one it is static. It is live in the physics world while the behaviour is enabled and
// its object is active: disabling it (setEnabled(false)), deactivating or destroying its
// object ends its contacts AT ONCE, so the exit events are delivered inside that call,
// while both colliders still exist. Enabling it again takes effect at the next physics
// step, which reports enter events for whatever it overlaps then.

#include "core/object.h"

#include <cstdint>
#include <cstring>
#include <vector>

class b2Body;
class b2Fixture;

namespace kb {

class PhysicsWorld;
class RigidBody;

class Collider : public Behaviour {
    KB_BEHAVIOUR(Collider)
public:
    Collider();
    ~Collider() override;

    // The rigid body that owns this collider: the nearest enabled one on the object or a
    // parent, or null for a static collider.
    RigidBody* attachedRigidbody() const;

    // isTrigger is declared last, beside the fields the world checks at every step.

    void onEnable() override;
    void onDisable() override;
    // The physics world skips these when it delivers events: they do nothing, always.
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}
    void onCollisionEnter(const Collision&) final {}
    void onCollisionExit(const Collision&) final {}

protected:
    // A derived shape names the fields that hold its box in the object's local space
    // (before its scale; only x and z matter). The world compares them with what it built
    // at every step, so they must live as long as the collider.
    Collider(const Vec3& center, const Vec3& size);

private:
    friend class PhysicsWorld;
    // One side of a pair whose enter is being or was delivered, until its exit.
    struct Touch {
        Collider* other;
        bool trigger; // a trigger pair (onTrigger*), else a solid one (onCollision*)
        bool entered; // this side received the enter, so it is owed the exit
    };

    Touch* touchOf(const Collider* other) {
        for (Touch& t : touching_)
            if (t.other == other) return &t;
        return nullptr;
    }
    // Removes the pair from this side; false when it was not there.
    bool take(const Collider* other, bool& entered);
    Vec3 localCenter() const { return *center_; }
    Vec3 localSize() const { return *size_; }
    // What the world compares at every step: the fields against what it built, bit for
    // bit (a NaN never compares equal, so such a box counts as changed at every step).
    bool shapeChanged() const {
        return isTrigger != appliedTrigger_ || appliedNaN_ ||
               std::memcmp(center_, &appliedCenter_, sizeof(Vec3)) != 0 ||
               std::memcmp(size_, &appliedSize_, sizeof(Vec3)) != 0;
    }

    // Read when something changes...
    b2Fixture* fixture_ = nullptr; // null while the world has not built it yet
    std::uint64_t syncedVersion_ = 0;
    RigidBody* rigidbody_ = nullptr;
    PhysicsWorld* world_ = nullptr;   // set while registered with a world
    std::size_t index_ = 0;           // in the world's collider list
    b2Body* staticBody_ = nullptr;    // the own body of a static collider
    std::vector<Touch> touching_;     // pairs in contact as far as the behaviours know
    std::vector<Transform*> watched_; // the transforms whose writes move the fixture
    Vec3 appliedScale_{};
    bool warnedNoWorld_ = false;
    bool warnedSize_ = false;
    bool warnedRange_ = false; // said that its box is beyond what the physics simulates
    bool root_ = false;        // no parent when last synced; a reparent changes the version
    bool watching_ = false;    // its transforms tell the world of writes (see watched_)
    // ...and these, read at every step, sit together and next to the derived shape's own
    // fields, which come right after them.
    bool dirty_ = false; // in the world's list of colliders to sync at the next step
    bool appliedTrigger_ = false;
    bool appliedNaN_ = false; // the applied center or size holds a NaN
    const Vec3* center_;
    const Vec3* size_;
    Vec3 appliedCenter_{};
    Vec3 appliedSize_{};

public:
    bool isTrigger = false; // a volume that reports onTrigger* instead of pushing back
};

} // namespace kb
