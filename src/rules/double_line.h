#pragma once
// A double centre line: crossing into its volume is a broken rule, reported the first
// time only. The scene makes its collider a trigger volume.

#include "core/object.h"

namespace kb {

class DoubleLine : public Behaviour {
    KB_BEHAVIOUR(DoubleLine)
public:
    bool isCarEnteredDoubleLine = false; // cleared once, when the checker first starts

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
