/*
 * Judges the car's speed on entry and reports the zone as followed or broken. onEnable clears only
 * the broken flag; isTriggerd survives, so a zone that has judged stays silent when enabled again.
 */
#include "rules/school_speed_limit.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(SchoolSpeedLimit, KB_FIELD(schoolSpeedLimit), KB_FIELD(isCarCrossedSchoolSpeedLimit),
            KB_FIELD(isTriggerd))

void SchoolSpeedLimit::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarCrossedSchoolSpeedLimit = false;
}

void SchoolSpeedLimit::onTriggerEnter(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd) return;
    float kmh = 0;
    // Returns with isTriggerd still clear, so a later entry can be judged.
    if (!rule_checks::playerSpeedKmh("SchoolSpeedLimit", warnedNoCar_, kmh)) return;
    // The limit itself is allowed: at 20, a speed of 20 passes and 20.5 does not.
    if (kmh > schoolSpeedLimit && !isCarCrossedSchoolSpeedLimit) {
        isCarCrossedSchoolSpeedLimit = true;
        rule_checks::reportBroken("SchoolSpeedLimit", "Have Not Followed School Speed Limit",
                                  TrafficSigns::SchoolSpeedLimit);
        isTriggerd = true;
    } else {
        isTriggerd = true;
        rule_checks::reportFollowed("SchoolSpeedLimit", "You Have Followed School Speed Limit",
                                    TrafficSigns::SchoolSpeedLimit);
    }
}

} // namespace kb
