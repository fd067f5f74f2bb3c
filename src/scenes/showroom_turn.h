#pragma once
// The showroom's line-up turned about the turntable's axis: a script (and the README's
// car sheet) shows a car from any side without touching the camera stations.
//
//   call ShowroomTurn.turnTo 180   # the rear three-quarter of the shown car

#include "core/core.h"

namespace kb {

class ShowroomTurn : public Behaviour {
    KB_BEHAVIOUR(ShowroomTurn)
public:
    // Turns the object it sits on (the garage's "Cars") to `degrees` of yaw.
    void turnTo(float degrees);
};

} // namespace kb
