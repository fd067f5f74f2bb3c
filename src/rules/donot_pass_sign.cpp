// The no-passing zone. The file keeps the registered spelling "DonotPassSign" on
// purpose.

#include "rules/donot_pass_sign.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(DonotPassSign, KB_FIELD(isCarEnteredDonotPass))

void DonotPassSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
}

void DonotPassSign::start() {
    isCarEnteredDonotPass = false;
}

void DonotPassSign::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isCarEnteredDonotPass) return;
    isCarEnteredDonotPass = true;
    rule_checks::reportBroken("DonotPassSign", "Restricted Area Donot Pass!",
                              TrafficSigns::DonotPass);
}

} // namespace kb
