/*
 * Judges the car's speed once as it leaves the sign's volume and reports the result to the rule
 * monitor.
 */
#include "rules/speed_limit_sign.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(SpeedLimitSign, KB_FIELD(speedLimit), KB_FIELD(isCarCrossedSpeedLimit),
            KB_FIELD(isTriggerd))

void SpeedLimitSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarCrossedSpeedLimit = false;
}

void SpeedLimitSign::onTriggerExit(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd) return;
    float kmh = 0;
    // Returns before isTriggerd is set, so a later exit can still be judged.
    if (!rule_checks::playerSpeedKmh("SpeedLimitSign", warnedNoCar_, kmh)) return;
    // With a limit of 80, 61 km/h counts as 79.3 and passes, while 62 counts as 80.6 and breaks
    // the rule.
    if (kmh * kSpeedFactor > speedLimit && !isCarCrossedSpeedLimit) {
        isCarCrossedSpeedLimit = true;
        rule_checks::reportBroken("SpeedLimitSign", "You Have Crossed Speed Limit",
                                  TrafficSigns::SpeedLimit80);
        isTriggerd = true;
    } else {
        isTriggerd = true;
        rule_checks::reportFollowed("SpeedLimitSign", "You Have Followed Speed 80 Limit",
                                    TrafficSigns::SpeedLimit80);
    }
}

} // namespace kb
