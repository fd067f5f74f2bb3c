#pragma once
// A stop sign: the car must come down to 10 km/h or less somewhere inside the volume.
// A stop is reported (and releases the crossing, if there is one) the moment it
// happens; leaving without one is a broken rule.

#include "core/object.h"

namespace kb {

class ZebraCrossingPeople;

class StopSign : public Behaviour {
    KB_BEHAVIOUR(StopSign)
public:
    bool isCarStoped = false;                     // cleared each time the sign becomes active
    bool isTriggerd = false;                      // judged as broken; never cleared
    ZebraCrossingPeople* zebraCrossing = nullptr; // may be empty

    void onEnable() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
