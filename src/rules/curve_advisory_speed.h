#pragma once
// A curve advisory sign, judged as the car leaves its volume: twice the speed must not
// exceed the advisory limit (40: at most 20 km/h). Keeping to it is counted without a
// notification; going faster is reported.

#include "core/object.h"

namespace kb {

class CurveAdvisorySpeed : public Behaviour {
    KB_BEHAVIOUR(CurveAdvisorySpeed)
public:
    // The speed counts this many times over against the advisory limit.
    static constexpr float kSpeedFactor = 2;

    float curveSpeedLimit = 40;
    bool isCarCrossedCurveSpeedLimit = false; // cleared each time the sign becomes active
    bool isTriggerd = false;                  // judged; never cleared

    void onEnable() override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
