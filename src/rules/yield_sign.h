#pragma once
// A yield sign: the car must slow to half the speed it came in with, somewhere inside
// the volume (a car that comes in standing still must stay at rest). Yielding is
// reported at once and releases the crossing, if there is one; leaving without having
// yielded is a broken rule.

#include "core/object.h"

namespace kb {

class ZebraCrossingPeople;

class YieldSign : public Behaviour {
    KB_BEHAVIOUR(YieldSign)
public:
    bool isCarStopedOrYield = false; // cleared each time the sign becomes active
    bool isTriggerd = false;         // judged; never cleared
    bool isEnter = false;            // the first entry has stored carSpeed; never cleared
    ZebraCrossingPeople* zebraCrossing = nullptr; // may be empty
    float carSpeed = 20;                          // km/h at the first entry

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool warnedNoCar_ = false;
};

} // namespace kb
