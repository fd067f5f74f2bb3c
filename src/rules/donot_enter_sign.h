#pragma once
// A no-entry zone: entering it is a broken rule, reported the first time only.
// The file and class keep the registered spelling "DonotEnterSign" on purpose.

#include "core/object.h"

namespace kb {

class DonotEnterSign : public Behaviour {
    KB_BEHAVIOUR(DonotEnterSign)
public:
    bool isCarEnteredDonotEnter = false; // cleared once, when the checker first starts

    void onEnable() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
