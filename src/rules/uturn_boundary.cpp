// The boundary of a U-turn detector. The file keeps the registered spelling
// "UturnBoundary" on purpose.

#include "rules/uturn_boundary.h"

#include "core/log.h"
#include "physics/collider.h"
#include "rules/rule_checks.h"
#include "rules/u_turn.h"

namespace kb {

KB_REGISTER(UturnBoundary, KB_FIELD(isTriggerd))

void UturnBoundary::onTriggerEnter(Collider& other) {
    if (rule_checks::isCar(other) && !isTriggerd) isTriggerd = true;
}

void UturnBoundary::onTriggerExit(Collider& other) {
    // isTriggerd is not tested, so a car that leaves without a recorded entry still resets the
    // detector.
    if (!rule_checks::isCar(other)) return;
    isTriggerd = false;
    GameObject* parent = gameObject().parent();
    if (U_Turn* detector = parent ? parent->getComponent<U_Turn>() : nullptr)
        detector->resetColliders();
    else
        Log::warning("UturnBoundary: " + gameObject().path() + " is not inside a U_Turn");
}

} // namespace kb
