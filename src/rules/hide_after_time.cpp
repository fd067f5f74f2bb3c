#include "rules/hide_after_time.h"

namespace kb {

KB_REGISTER(HideAfterTime, KB_OP(HideNow), KB_FIELD(m_TimeOut))

void HideAfterTime::onEnable() {
    invoke("HideNow", m_TimeOut);
}

void HideAfterTime::onDisable() {
    cancelInvoke("HideNow"); // hidden early: the next showing counts afresh
}

void HideAfterTime::HideNow() {
    gameObject().setActive(false);
}

} // namespace kb
