// The rigid body behaviour: registers with the physics world while enabled and active;
// reads and writes its Box2D body once the world has built it, and keeps what game code
// set before that for the build.

#include "physics/rigid_body.h"

#include "core/engine.h"
#include "core/log.h"
#include "physics/physics_world.h"

#include <box2d/box2d.h>

namespace kb {

KB_REGISTER(RigidBody, KB_FIELD(isKinematic), KB_FIELD(drag), KB_FIELD(angularDrag), KB_FIELD(mass),
            KB_FIELD(useGravity))

RigidBody::~RigidBody() {
    if (world_) world_->removeBody(*this, false);
}

Vec3 RigidBody::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, 0, v.y};
}

void RigidBody::setVelocity(Vec3 v) {
    if (body_)
        body_->SetLinearVelocity({v.x, v.z});
    else
        pendingVelocity_ = {v.x, 0, v.z};
}

// Box2D turns counter-clockwise in its (x, y) plane, which is a turn toward -x about
// the world's y axis: the sign flips, as it does for the heading.
Vec3 RigidBody::angularVelocity() const {
    return {0, -(body_ ? body_->GetAngularVelocity() : pendingAngular_), 0};
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (body_)
        body_->SetAngularVelocity(-w.y);
    else
        pendingAngular_ = -w.y;
}

void RigidBody::addForce(Vec3 f) {
    if (body_)
        body_->ApplyForceToCenter({f.x, f.z}, true);
    else
        pendingForce_ += Vec3{f.x, 0, f.z};
}

void RigidBody::movePosition(Vec3 p) {
    moveTarget_ = p;
    hasMoveTarget_ = true;
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::moveRotation(Quat q) {
    rotateTarget_ = q;
    hasRotateTarget_ = true;
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::onEnable() {
    if (world_) return;
    PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) {
        if (!warnedNoWorld_) {
            warnedNoWorld_ = true;
            Log::error("RigidBody on '" + gameObject().path() +
                       "': the engine has no PhysicsWorld service; the body does not move");
        }
        return;
    }
    world->addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->removeBody(*this, true);
}

float speedKmh(const RigidBody& body) {
    return kmhFromMetresPerSecond(body.velocity().length());
}

} // namespace kb
