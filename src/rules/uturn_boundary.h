#pragma once
// The boundary of a U-turn detector (a direct child of the U_Turn): the car leaving it
// starts the detection over.
// The file and class keep the registered spelling "UturnBoundary" (U-turn) on purpose.

#include "core/object.h"

namespace kb {

class UturnBoundary : public Behaviour {
    KB_BEHAVIOUR(UturnBoundary)
public:
    bool isTriggerd = false; // the car is inside

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

} // namespace kb
