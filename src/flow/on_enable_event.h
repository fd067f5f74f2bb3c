#pragma once
// Fires a list of actions each time its object becomes active.

#include "core/core.h"
#include "ui/event.h"

namespace kb {

class OnEnableEvent : public Behaviour {
    KB_BEHAVIOUR(OnEnableEvent)
public:
    Event<> m_MyEvent;

    void onEnable() override;
};

} // namespace kb
