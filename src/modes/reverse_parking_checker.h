#pragma once
// The gate in front of a reverse box (a child of the box). The car's rear strip
// ("ReverseCollider") meeting it first opens the box and switches the gate off; any
// other contact reports the broken rule and closes the box until the car has left.

#include "core/core.h"

namespace kb {

class ReverseParkingChecker : public Behaviour {
    KB_BEHAVIOUR(ReverseParkingChecker)
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void setBoxCollider(bool enabled);
};

} // namespace kb
