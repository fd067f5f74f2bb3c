/*
 * Sets up a trigger volume on activation and reports a broken rule when a car first enters; the
 * flag raised by that entry makes repeat entries return early.
 */
#include "rules/bike_path_only.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(BikePathOnly, KB_FIELD(isCarEnteredDonotPass))

void BikePathOnly::onEnable() {
    rule_checks::makeTriggerVolume(*this);
}

void BikePathOnly::start() {
    isCarEnteredDonotPass = false;
}

void BikePathOnly::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isCarEnteredDonotPass) return;
    isCarEnteredDonotPass = true;
    rule_checks::reportBroken("BikePathOnly", "ALERT ITS BICYCLE PATH ONLY ",
                              TrafficSigns::BikePathOnly);
}

} // namespace kb
