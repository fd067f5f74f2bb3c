#pragma once
// A speed-limit sign, judged as the car leaves its volume: the speed with a 1.3 margin
// factor must not exceed the limit (80 km/h: about 61.5 km/h on the speedometer). It
// always reports as the 80 sign, whatever limit the placed sign has.

#include "core/object.h"

namespace kb {

class SpeedLimitSign : public Behaviour {
    KB_BEHAVIOUR(SpeedLimitSign)
public:
    // The speed counts this many times over against the limit.
    static constexpr float kSpeedFactor = 1.3f;

    float speedLimit = 80;
    bool isCarCrossedSpeedLimit = false; // cleared each time the sign becomes active
    bool isTriggerd = false;             // judged; never cleared

    void onEnable() override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
