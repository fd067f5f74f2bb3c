#pragma once
// What a solid contact tells the behaviours on each side. The physics world builds one
// Collision per side and passes it to onCollisionEnter/onCollisionExit; its pointers are
// valid for the length of that call only.

#include "core/math.h"

#include <array>

namespace kb {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
    Vec3 point;             // world position; y is the height of this side's collider
    Vec3 normal;            // unit, in the ground plane, from the other collider toward this one
    Collider* thisCollider; // the receiving side's collider
    Collider* otherCollider;
};

struct Collision {
    Collider* collider;     // the other side's collider
    GameObject* gameObject; // the object of the other side's collider
    RigidBody* rigidbody;   // the other side's rigid body; null for a static collider
    Vec3 relativeVelocity;  // other side's velocity minus this side's, m/s, at the first point
    std::array<ContactPoint, 2> contacts;
    int contactCount; // 1 or 2 on enter; 0 on exit
};

} // namespace kb
