#pragma once
// Fires a list of actions each time its object becomes inactive.

#include "core/core.h"
#include "ui/event.h"

namespace kb {

class OnDisableEvent : public Behaviour {
    KB_BEHAVIOUR(OnDisableEvent)
public:
    Event<> m_MyEvent;

    void onDisable() override;
};

} // namespace kb
