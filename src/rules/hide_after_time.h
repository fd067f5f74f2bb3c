#pragma once
// Hides its own object `m_TimeOut` seconds of game time after each time it is shown (the
// licence-test notice of the test lessons).

#include "core/core.h"

namespace kb {

class HideAfterTime : public Behaviour {
    KB_BEHAVIOUR(HideAfterTime)
public:
    float m_TimeOut = 1;

    void onEnable() override;
    void onDisable() override;
    void HideNow();
};

} // namespace kb
