/*
 * Forwards the car's first entry to the U_Turn on the parent object, which closes this gate and
 * opens the next.
 */
#include "rules/u_turn_collider.h"

#include "core/log.h"
#include "physics/collider.h"
#include "rules/rule_checks.h"
#include "rules/u_turn.h"

namespace kb {

KB_REGISTER(U_Turn_Collider, KB_FIELD(isTrigger))

void U_Turn_Collider::onEnable() {
    isTrigger = false;
}

void U_Turn_Collider::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isTrigger) return;
    // Set before the detector is told, since that call can deactivate this gate; one opening thus
    // counts once.
    isTrigger = true;
    GameObject* parent = gameObject().parent();
    if (U_Turn* detector = parent ? parent->getComponent<U_Turn>() : nullptr)
        detector->incrementCollide();
    else
        Log::warning("U_Turn_Collider: " + gameObject().path() + " is not a gate of a U_Turn");
}

} // namespace kb
