#pragma once
// The physics world: a Box2D world in the ground plane (world x -> Box2D x, world z ->
// Box2D y, height ignored), with the trigger and collision events of the colliders in it.
// A heading (yaw, 0 facing +z, positive toward +x) is the Box2D angle -yaw in radians.
//
// Set-up (the world must outlive the engine, so declare it first):
//   PhysicsWorld world;
//   engine.addSystem(world);
//   engine.setService<PhysicsWorld>(&world);
// Colliders and rigid bodies find it through engine().service<PhysicsWorld>().
//
// One physicsStep():
//   1. builds what was enabled since the last step, pushes poses that game code wrote
//      (static colliders and kinematic bodies move; dynamic bodies are teleported). It
//      visits only what changed: the world watches the transforms its colliders and
//      bodies read (Transform::Watcher; nothing else may watch those), hears of the
//      colliders' new boxes and trigger flags from their setters, and compares the
//      bodies' public fields with what it built;
//   2. one b2World::Step;
//   3. writes the poses of moving bodies back to their transforms;
//   4. delivers the events queued during the step: enter/exit in the order Box2D found
//      them, then onTriggerStay for every touching trigger pair. A stay goes only to the
//      behaviours whose class overrides onTriggerStay, from a list each collider keeps
//      until Behaviour::receiversVersion() moves; a step on which no contact began or
//      ended and nothing changed repeats the previous step's stay calls from a flat list.
// The events of a step describe the overlaps at the start of that step, that is, the
// poses after the previous one.
//
// Events go to both sides; a side is the enabled behaviours on the collider's object and,
// when different, on its rigid body's object (the Collider and RigidBody behaviours
// themselves never handle events); each receives the other side's collider.
// Rules:
//   - a trigger pair is one trigger and one solid collider; two triggers never report;
//   - a pair reports only when at least one side has a rigid body (dynamic or kinematic);
//     two static colliders never do, nor do two kinematic solid ones;
//   - onTriggerStay fires on every step on which a trigger pair touches, including the
//     step of its enter;
//   - disabling a collider, deactivating or destroying its object ends its pairs AT ONCE:
//     the exits are delivered inside setEnabled/setActive/the end-of-frame destroy, while
//     both colliders exist; enabling it again reports enters at the next step;
//   - a queued event whose collider was disabled earlier in the same delivery is dropped,
//     and so is one for a collider that is gone; a side that heard an enter hears the
//     exit (if its behaviours are still active), and one that did not hears no exit;
//   - a scene that unloads takes its colliders out without exit events, and a scene
//     loaded from inside a handler drops the rest of that delivery;
//   - changing isTrigger, reparenting a collider under another body or toggling
//     isKinematic ends the pairs concerned before the next step, which begins them afresh.
// A collider moved or resized by game code keeps its pairs (its fixture is reshaped in
// place). Box2D caps travel at 2 m per step (100 m/s at 50 steps a second).

#include "core/engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace kb {

class Collider;
class RigidBody;

// One Box2D body as the world holds it, in the ground plane (x = world x, y = world z):
// a collider's static body, or a rigid body's dynamic or kinematic one.
struct PhysicsBodyState {
    float x = 0, y = 0; // position
    float velocityX = 0, velocityY = 0;
    float angle = 0;           // radians (the Box2D angle, -yaw)
    float angularVelocity = 0; // radians per second
};

struct PhysicsWorldDef {
    int velocityIterations = 8;
    int positionIterations = 3;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsWorldDef def = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float fixedDeltaSeconds) override;
    void sceneUnloading(Scene& scene) override;

    PhysicsWorldDef& settings() { return def_; }
    // Registered colliders and bodies (built or waiting for the next step).
    int colliderCount() const { return int(colliders_.size()); }
    int bodyCount() const { return int(bodies_.size()); }
    // Visits every built Box2D body in the world's own order (the same for the same run),
    // reading only; for the run's state hash and tests.
    void forEachBody(const std::function<void(const PhysicsBodyState&)>& visit) const;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;

    // Called by Collider and RigidBody from onEnable/onDisable.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider, bool notify);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body, bool notify);
    // A move target was set: the body is synced at the next step.
    void bodyChanged(RigidBody& body);
    // A collider's box or trigger flag was set: it is synced at the next step.
    void colliderChanged(Collider& collider);

    PhysicsWorldDef def_;
    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    bool stepping_ = false;
};

} // namespace kb
