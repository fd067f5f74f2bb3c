#pragma once
// A rigid body: moves its object in the ground plane under forces, velocity and
// contacts. It owns the colliders of its object and of its children (they move with
// it). The physics world writes the body's pose back to the transform after each step:
// x and z of the position and the yaw; the height and any pitch or roll stay as they are.
// A transform written by game code teleports the body at the next step.
//
// Dynamic bodies are simulated; kinematic ones (isKinematic) move only by velocity or
// movePosition/moveRotation and push dynamic bodies without being pushed. Nesting rigid
// bodies is not supported: the inner one's pose follows whichever was written last.

#include "core/object.h"

#include <cstdint>
#include <vector>

class b2Body;

namespace kb {

class Collider;
class PhysicsWorld;

class RigidBody : public Behaviour {
    KB_BEHAVIOUR(RigidBody)
public:
    ~RigidBody() override;

    bool isKinematic = false;
    float drag = 0;            // linear drag, 1/s: v <- v / (1 + dt * drag) every step
    float angularDrag = 0.05f; // the same for the turning rate
    float mass = 1;            // kg; the colliders' shape sets how it is spread
    bool useGravity = true;    // ignored: gravity points out of the ground plane

    // Velocity in m/s in the ground plane (y is always 0).
    Vec3 velocity() const;
    void setVelocity(Vec3 metresPerSecond);
    // Turning rate about the world y axis in rad/s, positive toward +x (yaw increasing).
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    // A force in newtons applied through the centre of mass during the next step.
    void addForce(Vec3 newtons);
    // Kinematic bodies: arrive at this pose at the end of the next step, sweeping through
    // what lies between (dynamic bodies are pushed); a move of more than 1.5 m in one step
    // teleports. A dynamic body is teleported instead. Only the heading of the rotation
    // counts; pitch and roll stay as the transform has them.
    void movePosition(Vec3 worldPosition);
    void moveRotation(Quat worldRotation);

    void onEnable() override;
    void onDisable() override;
    // The physics world skips these when it delivers events: they do nothing, always.
    void onTriggerEnter(Collider&) final {}
    void onTriggerStay(Collider&) final {}
    void onTriggerExit(Collider&) final {}
    void onCollisionEnter(const Collision&) final {}
    void onCollisionExit(const Collision&) final {}

private:
    friend class PhysicsWorld;

    // Compared with the fields at every step (kept together at the front, after them).
    float appliedMass_ = -1;
    float appliedDrag_ = -1, appliedAngularDrag_ = -1;
    bool appliedKinematic_ = false;
    bool dirty_ = false;       // in the world's list of bodies to sync at the next step
    bool writingBack_ = false; // the world is writing its pose: no resync for that
    bool watching_ = false;    // its transforms tell the world of writes (see watched_)
    b2Body* body_ = nullptr;   // null until the world builds it at its next step
    // Read on every step that moves the body.
    std::uint64_t syncedVersion_ = 0;
    float lastX_ = 0, lastY_ = 0, lastAngle_ = 0; // the pose the transform shows
    bool teleported_ = false;                     // this step; its colliders recheck their scale
    bool hasMoveTarget_ = false;
    bool hasRotateTarget_ = false;
    bool restoreVelocity_ = false; // a kinematic move drove the body for one step
    bool root_ = false;            // no parent when last synced
    bool tilted_ = false;          // tilt_ is not the identity
    bool warnedMass_ = false;
    bool warnedNoWorld_ = false;
    Quat tilt_{}; // the rotation without its heading, kept through write-backs
    // A kinematic body's Box2D pose (position, sine, cosine) at the last kinematic pass.
    float kinematicAt_[4] = {0, 0, 0, 0};
    bool kinematicSeen_ = false;
    // Read when something changes.
    PhysicsWorld* world_ = nullptr;
    std::size_t index_ = 0;            // in the world's body list
    std::vector<Collider*> colliders_; // the colliders whose fixtures sit on body_
    std::vector<Transform*> watched_;  // its transform and its parents
    // Values kept while body_ does not exist yet, applied when it is built.
    Vec3 pendingVelocity_{};
    float pendingAngular_ = 0; // Box2D sense: counter-clockwise seen from +y of the plane
    Vec3 pendingForce_{};
    Vec3 moveTarget_{};
    Quat rotateTarget_{};
    float restoreLinear_[2] = {0, 0};
    float restoreAngular_ = 0;
};

// Speed of a body in km/h: |v| x 3.6.
float speedKmh(const RigidBody& body);

} // namespace kb
