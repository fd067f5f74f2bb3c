#pragma once
// A road blocker that plays its "RoadBlocker" animation the first time the car comes
// into its volume. It judges nothing.

#include "core/object.h"

namespace kb {

class RoadBlocker : public Behaviour {
    KB_BEHAVIOUR(RoadBlocker)
public:
    bool isTrigger = false; // played; never cleared

    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
