#pragma once
// A no-passing zone: entering it is a broken rule, reported the first time only.
// The file and class keep the registered spelling "DonotPassSign" on purpose.

#include "core/object.h"

namespace kb {

class DonotPassSign : public Behaviour {
    KB_BEHAVIOUR(DonotPassSign)
public:
    bool isCarEnteredDonotPass = false; // cleared once, when the checker first starts

    void onEnable() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
