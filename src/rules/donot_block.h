#pragma once
// A box junction that must be kept clear: stopping inside (2 km/h or less) is a warning,
// once; every pass through without stopping counts as a followed rule.
// The file and class keep the registered spelling "DonotBlock" on purpose.

#include "core/object.h"

namespace kb {

class DonotBlock : public Behaviour {
    KB_BEHAVIOUR(DonotBlock)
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
