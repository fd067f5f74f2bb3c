/*
 * Runs a chain of gates in which each passed gate opens the next, and reports a U-turn after the
 * last. Gates call incrementCollide and the boundary calls resetColliders; countTrigger is both
 * the number passed and the index of the open gate.
 */
#include "rules/u_turn.h"

#include "core/log.h"
#include "rules/rule_checks.h"

#include <string>

namespace kb {

KB_REGISTER(U_Turn, KB_OP(resetColliders), KB_OP(incrementCollide), KB_FIELD(isTrigger),
            KB_FIELD(countTrigger))

void U_Turn::onEnable() {
    resetColliders();
}

void U_Turn::resetColliders() {
    isTrigger = false;
    countTrigger = 0;
    // Gate 0 is closed as well before it reopens, because a gate clears its own passed flag in
    // onEnable.
    for (GameObject* gate : allColliders)
        if (gate) gate->setActive(false);
    if (allColliders.empty() || !allColliders[0]) {
        Log::warning("U_Turn: " + gameObject().path() + " has no gate 0; no U-turn is detected");
        return;
    }
    allColliders[0]->setActive(true);
}

void U_Turn::incrementCollide() {
    if (isTrigger) return;
    const auto gates = std::int32_t(allColliders.size());
    if (countTrigger < 0 || countTrigger >= gates) {
        Log::warning("U_Turn: " + gameObject().path() + " was told of gate " +
                     std::to_string(countTrigger) + " of " + std::to_string(gates));
        return;
    }
    if (GameObject* passed = allColliders[countTrigger]) passed->setActive(false);
    ++countTrigger;
    // With three gates, the calls raise countTrigger to 1, 2 and 3; the third finds no next gate
    // and reports. isTrigger then blocks further calls until a reset.
    if (countTrigger < gates) {
        if (GameObject* next = allColliders[countTrigger]) next->setActive(true);
    } else {
        isTrigger = true;
        rule_checks::reportBroken("U_Turn", "U-TURN IS PROHIBITED, YOU CANOT TAKE UTURN",
                                  TrafficSigns::Uturn);
    }
}

} // namespace kb
