#pragma once
// A box collider: an axis-aligned box in its object's local space, of which the physics
// world uses the x/z footprint, scaled by the object's lossy scale and turned by its yaw.

#include "physics/collider.h"

namespace kb {

class BoxCollider : public Collider {
    KB_BEHAVIOUR(BoxCollider)
public:
    BoxCollider() : Collider(center, size) {}

    // Local units; a zero or negative extent is logged and made tiny, and a box too big, too
    // far out or not a number is logged and gets no fixture until it is back in range.
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0}; // local offset of the box from the object's origin
};

} // namespace kb
