#pragma once
// A no-parking zone: stopping inside (2 km/h or less) shows the -25 penalty panel and a
// warning, once; every pass through without stopping counts as a followed rule.

#include "core/object.h"

namespace kb {

class NoParkingSign : public Behaviour {
    KB_BEHAVIOUR(NoParkingSign)
public:
    bool isCarParked = false; // cleared each time the zone becomes active
    bool isTriggerd = false;  // judged as broken; never cleared

    void onEnable() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
