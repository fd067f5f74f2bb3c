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

    // A volume that reports onTrigger* instead of pushing back. A change ends the
    // collider's pairs before the next step, which begins them afresh.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    void onEnable() override;
    void onDisable() override;
    // The physics world skips these when it delivers events: they do nothing, always.
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}
    void onCollisionEnter(const Collision&) final {}
    void onCollisionExit(const Collision&) final {}

protected:
    // The box in the object's local space (before its scale; only x and z matter), as a
    // derived shape sets it: a write marks the collider for the world's next step.
    const Vec3& localCenter() const { return center_; }
    const Vec3& localSize() const { return size_; }
    void setLocalCenter(Vec3 center);
    void setLocalSize(Vec3 size);

private:
    friend class PhysicsWorld;
    // One side of a pair whose enter is being or was delivered, until its exit.
    struct Touch {
        Collider* other;
        bool trigger; // a trigger pair (onTrigger*), else a solid one (onCollision*)
        bool entered; // this side received the enter, so it is owed the exit
    };

    // The pairs of a side in the order they began (a taken one's place goes to the last):
    // the first two inside the collider, where a stay finds them without another load,
    // the rest in a list reserved up front.
    class Touches {
    public:
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        void reserve(std::size_t n) { more_.reserve(n > kInline ? n - kInline : 0); }
        Touch& operator[](std::size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
        Touch& back() { return (*this)[count_ - 1]; }
        void push_back(const Touch& t) {
            if (count_ < kInline)
                inline_[count_] = t;
            else
                more_.push_back(t);
            ++count_;
        }
        void pop_back() {
            if (count_ > kInline) more_.pop_back();
            --count_;
        }

    private:
        static constexpr std::size_t kInline = 2;
        std::size_t count_ = 0;
        Touch inline_[kInline]{};
        std::vector<Touch> more_;
    };

    Touch* touchOf(const Collider* other) {
        for (std::size_t i = 0; i < touching_.size(); ++i)
            if (touching_[i].other == other) return &touching_[i];
        return nullptr;
    }
    // Removes the pair from this side; false when it was not there.
    bool take(const Collider* other, bool& entered);
    // Whether the box differs from what the world built, bit for bit (a NaN is the same
    // NaN, so a box refused for one is not rebuilt until it is written again).
    bool shapeChanged() const {
        return std::memcmp(&center_, &appliedCenter_, sizeof(Vec3)) != 0 ||
               std::memcmp(&size_, &appliedSize_, sizeof(Vec3)) != 0;
    }
    void markChanged(); // in the world's list of colliders to sync at the next step

    // What the world keeps for it.
    b2Fixture* fixture_ = nullptr; // null while the world has not built it yet
    std::uint64_t syncedVersion_ = 0;
    RigidBody* rigidbody_ = nullptr;
    PhysicsWorld* world_ = nullptr;   // set while registered with a world
    std::size_t index_ = 0;           // in the world's collider list
    b2Body* staticBody_ = nullptr;    // the own body of a static collider
    std::vector<Transform*> watched_; // the transforms whose writes move the fixture
    Vec3 appliedScale_{};
    bool warnedNoWorld_ = false;
    bool warnedSize_ = false;
    bool warnedRange_ = false; // said that its box is beyond what the physics simulates
    bool root_ = false;        // no parent when last synced; a reparent changes the version
    bool watching_ = false;    // its transforms tell the world of writes (see watched_)
    // The kinematic pass that last looked at it (0: look afresh), the partners' layout it saw
    // then, and whether its pairs were kept without a query at that pass.
    std::uint32_t kinematicStep_ = 0;
    std::uint64_t kinematicLayout_ = 0;
    bool kinematicKept_ = false;
    // On a moving kinematic body: the box its partners were last looked for in, and the
    // fixtures found there that it may pair with (see the world's kinematic pass).
    bool kinematicReachKnown_ = false;
    float kinematicReach_[4] = {0, 0, 0, 0}; // lower x, y, upper x, y in Box2D's plane
    std::vector<b2Fixture*> candidates_;
    bool dirty_ = false; // in the world's list of colliders to sync at the next step
    // The behaviours a stay on this side reaches (active, enabled, hearing stays, on the
    // object and then on the body's object), as of Behaviour::receiversVersion()
    // stayVersion_; more than fit, and the world walks the objects instead. Kept beside
    // touching_, which every stay reads first.
    struct StayReceiver {
        Behaviour* behaviour;
        std::uint32_t index; // in its object's behaviours()
        bool onBody;         // on the rigid body's object (not the collider's own)
    };
    static constexpr int kStayReceivers = 4;
    std::uint64_t stayVersion_ = 0; // 0: never gathered
    std::uint8_t stayReceiverCount_ = 0;
    bool stayOverflow_ = false;
    Touches touching_;               // pairs in contact as far as the behaviours know
    GameObject* stayBody_ = nullptr; // the rigid body's object when gathered (or null)
    StayReceiver stayReceivers_[kStayReceivers]{};
    // The box and trigger flag as set, and as the world built them.
    bool trigger_ = false;
    bool appliedTrigger_ = false;
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
    Vec3 appliedCenter_{};
    Vec3 appliedSize_{};
};

} // namespace kb
