#pragma once
// A box collider: an axis-aligned box in its object's local space, of which the physics
// world uses the x/z footprint, scaled by the object's lossy scale and turned by its yaw.

#include "physics/collider.h"

namespace kb {

class BoxCollider : public Collider {
    KB_BEHAVIOUR(BoxCollider)
public:
    // Local units; a zero or negative extent is logged and made tiny, and a box too big, too
    // far out or not a number is logged and gets no fixture until it is back in range.
    // The world reshapes the fixture at its next step.
    const Vec3& size() const { return localSize(); }
    void setSize(Vec3 size) { setLocalSize(size); }
    // Local offset of the box from the object's origin.
    const Vec3& center() const { return localCenter(); }
    void setCenter(Vec3 center) { setLocalCenter(center); }
};

} // namespace kb
