#pragma once
// A one-shot trigger: the first time the player's car passes, it hides an object and
// switches its own volume off.

#include "core/core.h"

namespace kb {

class CheckpointChecker : public Behaviour {
    KB_BEHAVIOUR(CheckpointChecker)
public:
    GameObject* obj = nullptr; // hidden when the car passes
    bool isEnter = false;      // set once it fired

    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
