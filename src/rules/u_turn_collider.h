#pragma once
// One gate of a U-turn detector (a direct child of the U_Turn): the car passing it
// moves the detector on to the next gate.

#include "core/object.h"

namespace kb {

class U_Turn_Collider : public Behaviour {
    KB_BEHAVIOUR(U_Turn_Collider)
public:
    bool isTrigger = false; // passed; cleared each time the gate opens

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
