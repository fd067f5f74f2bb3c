#pragma once
// A school zone, judged as the car enters: the speed at that moment must not exceed the
// limit; slowing down once inside changes nothing.

#include "core/object.h"

namespace kb {

class SchoolSpeedLimit : public Behaviour {
    KB_BEHAVIOUR(SchoolSpeedLimit)
public:
    float schoolSpeedLimit = 20;
    bool isCarCrossedSchoolSpeedLimit = false; // cleared each time the zone becomes active
    bool isTriggerd = false;                   // judged; never cleared

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
