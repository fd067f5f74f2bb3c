/*
 * Passes the onEnable hook on to m_MyEvent, with no arguments.
 */
#include "flow/on_enable_event.h"

namespace kb {

KB_REGISTER(OnEnableEvent)

void OnEnableEvent::onEnable() {
    m_MyEvent.invoke();
}

} // namespace kb
