#pragma once
// A bicycle path: driving onto it is a broken rule, reported the first time only.

#include "core/object.h"

namespace kb {

class BikePathOnly : public Behaviour {
    KB_BEHAVIOUR(BikePathOnly)
public:
    bool isCarEnteredDonotPass = false; // cleared once, when the checker first starts

    void onEnable() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
