/*
 * Counts the pedestrians in awake; startMoving later raises the traffic halt and sets them
 * walking. StopSign and YieldSign call startMoving once the car has stopped or yielded. PeopleHalt
 * compares its arrivals with peopleCount and takes the halt down again.
 */
#include "rules/zebra_crossing_people.h"

#include "core/log.h"
#include "path/constant_motion.h"
#include "render/animator.h"

#include <string>

namespace kb {

KB_REGISTER(ZebraCrossingPeople, KB_OP(startMoving), KB_FIELD(people), KB_FIELD(peopleHalt),
            KB_FIELD(trafficHalt), KB_FIELD(peopleCount))

void ZebraCrossingPeople::awake() {
    if (!people) {
        Log::warning("ZebraCrossingPeople: " + gameObject().path() + " has no people");
        peopleCount = 0;
        return;
    }
    // Read once, so pedestrians added later are neither started nor expected by PeopleHalt.
    peopleCount = people->childCount();
}

void ZebraCrossingPeople::startMoving() {
    if (trafficHalt)
        trafficHalt->setActive(true);
    else
        Log::warning("ZebraCrossingPeople: " + gameObject().path() + " has no trafficHalt");
    if (!people) return; // awake said so
    for (int i = 0; i < peopleCount; ++i) {
        GameObject* walker = people->child(i);
        // A missing pedestrian is skipped so that the others still start.
        if (!walker) {
            Log::warning("ZebraCrossingPeople: " + gameObject().path() + " lost pedestrian " +
                         std::to_string(i));
            continue;
        }
        // A pedestrian without an Animator still walks, and no warning is logged; ConstantMotion
        // is what moves it.
        if (auto* animator = walker->getComponent<Animator>()) animator->setEnabled(true);
        if (auto* motion = walker->getComponent<ConstantMotion>())
            motion->setEnabled(true);
        else
            Log::warning("ZebraCrossingPeople: pedestrian " + walker->path() +
                         " has no ConstantMotion and stays where it is");
    }
}

} // namespace kb
