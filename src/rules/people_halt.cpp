/*
 * Counts car-tagged arrivals, deactivating each one, and switches the crossing's trafficHalt off
 * when the total matches peopleCount.
 */
#include "rules/people_halt.h"

#include "core/log.h"
#include "physics/collider.h"
#include "rules/rule_checks.h"
#include "rules/zebra_crossing_people.h"

namespace kb {

KB_REGISTER(PeopleHalt, KB_FIELD(zebraCrossing), KB_FIELD(count))

void PeopleHalt::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other)) return;
    ++count;
    other.gameObject().setActive(false);
    if (!zebraCrossing) {
        Log::warning("PeopleHalt: " + gameObject().path() + " has no zebraCrossing");
        return;
    }
    // Equality lets only one arrival lift the halt: with a peopleCount of 3 the third does, and a
    // fourth changes nothing.
    if (count == zebraCrossing->peopleCount) {
        if (zebraCrossing->trafficHalt)
            zebraCrossing->trafficHalt->setActive(false);
        else
            Log::warning("PeopleHalt: the crossing has no trafficHalt to lift");
    }
}

} // namespace kb
