// The no-entry zone. The file keeps the registered spelling "DonotEnterSign" on
// purpose.

#include "rules/donot_enter_sign.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(DonotEnterSign, KB_FIELD(isCarEnteredDonotEnter))

void DonotEnterSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
}

void DonotEnterSign::start() {
    isCarEnteredDonotEnter = false;
}

void DonotEnterSign::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isCarEnteredDonotEnter) return;
    isCarEnteredDonotEnter = true;
    rule_checks::reportBroken("DonotEnterSign", "Restricted Area Donot Enter!",
                              TrafficSigns::DonotEnter);
}

} // namespace kb
