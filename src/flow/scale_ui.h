#pragma once
// Grows or shrinks a level-map button with an eased scale animation that keeps running
// while the game clock is paused.

#include "core/core.h"

namespace kb {

class ScaleUI : public Behaviour {
    KB_BEHAVIOUR(ScaleUI)
public:
    Vec3 rect{1, 1, 1}; // the local scale when the object was created
    int id1 = 0;        // the last grow animation
    int id2 = 0;        // the last shrink animation

    void awake() override;
    void ToScaleOne(float smooth);
    void ToScaleZero(float smooth);
};

} // namespace kb
