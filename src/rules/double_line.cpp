/*
 * Reports a broken rule on a car's first entry, then stays silent because the flag raised there is
 * tested before anything else happens.
 */
#include "rules/double_line.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(DoubleLine, KB_FIELD(isCarEnteredDoubleLine))

void DoubleLine::start() {
    isCarEnteredDoubleLine = false;
}

void DoubleLine::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isCarEnteredDoubleLine) return;
    isCarEnteredDoubleLine = true;
    rule_checks::reportBroken("DoubleLine", "Double Line Crossed", TrafficSigns::DoubleLine);
}

} // namespace kb
