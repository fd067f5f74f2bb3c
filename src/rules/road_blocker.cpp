/*
 * Starts this object's animation on the first car-tagged entry and ignores later ones.
 */
#include "rules/road_blocker.h"

#include "core/log.h"
#include "physics/collider.h"
#include "render/animator.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(RoadBlocker, KB_FIELD(isTrigger))

void RoadBlocker::onTriggerEnter(Collider& other) {
    if (isTrigger || !rule_checks::isCar(other)) return;
    // Set before the Animator lookup, so a blocker without one warns once, not on each entry.
    isTrigger = true;
    if (auto* animator = gameObject().getComponent<Animator>())
        animator->play("RoadBlocker");
    else
        Log::warning("RoadBlocker: " + gameObject().path() + " has no Animator to play");
}

} // namespace kb
