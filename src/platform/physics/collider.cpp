// The collider behaviour: registers with the physics world while enabled and active.
// The world builds the Box2D fixture at its next step and owns all contact bookkeeping.

#include "physics/collider.h"

#include "core/engine.h"
#include "core/log.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace kb {

KB_REGISTER(Collider, ::kb::detail::makeField<&Collider::trigger_>("isTrigger"))

// Room for the first touches and watched transforms, which are made in play.
Collider::Collider() {
    touching_.reserve(16);
    watched_.reserve(12); // its transform and the parents it watches
}

Collider::~Collider() {
    // Normally onDisable has already left the world; this covers teardown paths that skip it.
    if (world_) world_->removeCollider(*this, false);
}

RigidBody* Collider::attachedRigidbody() const {
    // Set while the fixture sits on a body, and through the exits of its removal.
    if (rigidbody_ || fixture_) return rigidbody_;
    // Not built yet (or no world): the body it will belong to.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& b : o->behaviours())
            if (auto* rb = dynamic_cast<RigidBody*>(b.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (world_) return;
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) {
        if (!warnedNoWorld_) {
            warnedNoWorld_ = true;
            Log::error(std::string(className()) + " on '" + gameObject().path() +
                       "': the engine has no PhysicsWorld service; the collider does nothing");
        }
        return;
    }
    world->addCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    trigger_ = trigger;
    markChanged();
}

void Collider::setLocalCenter(Vec3 center) {
    center_ = center;
    markChanged();
}

void Collider::setLocalSize(Vec3 size) {
    size_ = size;
    markChanged();
}

void Collider::markChanged() {
    if (world_) world_->colliderChanged(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this, true);
}

bool Collider::take(const Collider* other, bool& entered) {
    for (std::size_t i = 0; i < touching_.size(); ++i)
        if (touching_[i].other == other) {
            entered = touching_[i].entered;
            touching_[i] = touching_.back();
            touching_.pop_back();
            return true;
        }
    entered = false;
    return false;
}

} // namespace kb
