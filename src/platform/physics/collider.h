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

    bool isTrigger = false; // a volume that reports onTrigger* instead of pushing back

    // The rigid body that owns this collider: the nearest enabled one on the object or a
    // parent, or null for a static collider.
    RigidBody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    // The physics world skips these when it delivers events: they do nothing, always.
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}
    void onCollisionEnter(const Collision&) final {}
    void onCollisionExit(const Collision&) final {}

protected:
    // The box in the object's local space (before its scale); only x and z matter.
    virtual Vec3 localCenter() const = 0;
    virtual Vec3 localSize() const = 0;

private:
    friend class PhysicsWorld;
    // One side of a pair whose enter is being or was delivered, until its exit.
    struct Touch {
        Collider* other;
        bool trigger; // a trigger pair (onTrigger*), else a solid one (onCollision*)
        bool entered; // this side received the enter, so it is owed the exit
    };

    Touch* touchOf(const Collider* other);
    // Removes the pair from this side; false when it was not there.
    bool take(const Collider* other, bool& entered);

    // Laid out for the per-step check: these share a cache line with isTrigger...
    bool appliedTrigger_ = false;
    bool root_ = false;            // no parent when last synced; a reparent changes the version
    b2Fixture* fixture_ = nullptr; // null while the world has not built it yet
    std::uint64_t syncedVersion_ = 0;
    RigidBody* rigidbody_ = nullptr;
    // ...these are read when something changes...
    PhysicsWorld* world_ = nullptr; // set while registered with a world
    std::size_t index_ = 0;         // in the world's collider list
    b2Body* staticBody_ = nullptr;  // the own body of a static collider
    std::vector<Touch> touching_;   // pairs in contact as far as the behaviours know
    Vec3 appliedScale_{};
    bool warnedNoWorld_ = false;
    bool warnedSize_ = false;
    // ...and these sit next to the derived box's own size and center.
    Vec3 appliedCenter_{};
    Vec3 appliedSize_{};
};

} // namespace kb
