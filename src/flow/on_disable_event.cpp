/*
 * Passes the onDisable hook on to m_MyEvent, with no arguments.
 */
#include "flow/on_disable_event.h"

namespace kb {

KB_REGISTER(OnDisableEvent)

void OnDisableEvent::onDisable() {
    m_MyEvent.invoke();
}

} // namespace kb
