/*
 * Judges the car's speed at the moment it leaves the sign's volume and books the pass as broken or
 * followed, with isTriggerd letting only one judgement through.
 */
#include "rules/curve_advisory_speed.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(CurveAdvisorySpeed, KB_FIELD(curveSpeedLimit), KB_FIELD(isCarCrossedCurveSpeedLimit),
            KB_FIELD(isTriggerd))

void CurveAdvisorySpeed::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarCrossedCurveSpeedLimit = false;
}

void CurveAdvisorySpeed::onTriggerExit(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd) return;
    float kmh = 0;
    // Without a speed reading nothing is judged, and isTriggerd stays false, so a later exit can
    // still count.
    if (!rule_checks::playerSpeedKmh("CurveAdvisorySpeed", warnedNoCar_, kmh)) return;
    // The comparison is strict: 20 km/h gives 40 and passes a limit of 40, 21 gives 42 and is
    // reported.
    if (kmh * kSpeedFactor > curveSpeedLimit && !isCarCrossedCurveSpeedLimit) {
        isCarCrossedCurveSpeedLimit = true;
        rule_checks::reportBroken("CurveAdvisorySpeed", "You Have Crossed Curve Speed Limit",
                                  TrafficSigns::curveSpeedLimit);
        isTriggerd = true;
    } else {
        isTriggerd = true;
        rule_checks::countFollowedSilently("CurveAdvisorySpeed");
    }
}

} // namespace kb
