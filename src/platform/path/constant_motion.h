#pragma once
// Constant motion: moves and turns its object at fixed rates per second of scaled game
// time (a time scale of 0 holds it still). The crossing pedestrians walk with it once
// their crossing releases them; until then the scene leaves it disabled.
//
//   auto& walk = pedestrian.addComponent<ConstantMotion>();
//   walk.velocity = {0, 0, 1.4f}; // along the pedestrian's own forward axis
//   walk.setEnabled(false);       // the crossing enables it

#include "core/object.h"

namespace kb {

class ConstantMotion : public Behaviour {
    KB_BEHAVIOUR(ConstantMotion)
public:
    enum class Space { Self, World };

    Vec3 velocity{};           // units per second
    Vec3 angularVelocity{};    // degrees per second about x, y and z (pitch, yaw, roll)
    Space space = Space::Self; // Self: along and about the object's own axes

    void update() override;
};

} // namespace kb
