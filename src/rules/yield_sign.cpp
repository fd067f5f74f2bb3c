/*
 * Stores the speed at entry, compares the current speed with it while the car stays inside, and
 * reports a broken rule on exit if it never dropped far enough. The entry has to come first,
 * because the threshold is derived from carSpeed.
 */
#include "rules/yield_sign.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"
#include "rules/zebra_crossing_people.h"

namespace kb {

KB_REGISTER(YieldSign, KB_FIELD(isCarStopedOrYield), KB_FIELD(isTriggerd), KB_FIELD(isEnter),
            KB_FIELD(zebraCrossing), KB_FIELD(carSpeed))

namespace {
constexpr float kYieldFactor = 0.5f; // yielding is at most half the entry speed
}

void YieldSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarStopedOrYield = false;
}

void YieldSign::onTriggerEnter(Collider& other) {
    if (isEnter || !rule_checks::isCar(other)) return;
    float kmh = 0;
    if (!rule_checks::playerSpeedKmh("YieldSign", warnedNoCar_, kmh)) return;
    carSpeed = kmh;
    // Set only once a speed was read, so a failed read leaves the next entry free to store one.
    isEnter = true;
}

void YieldSign::onTriggerStay(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd || isCarStopedOrYield) return;
    float kmh = 0;
    // Entering at 40 km/h sets the threshold to 20: 21 keeps waiting, 20 counts as yielding.
    if (!rule_checks::playerSpeedKmh("YieldSign", warnedNoCar_, kmh) ||
        kmh > carSpeed * kYieldFactor)
        return;
    isCarStopedOrYield = true;
    // onEnable clears isCarStopedOrYield but not this flag, which keeps a re-enabled sign from
    // judging again.
    isTriggerd = true;
    rule_checks::reportFollowed("YieldSign", "You Followed Yield Sign", TrafficSigns::Yield);
    if (zebraCrossing) zebraCrossing->startMoving();
}

void YieldSign::onTriggerExit(Collider& other) {
    if (isCarStopedOrYield || isTriggerd || !rule_checks::isCar(other)) return;
    isTriggerd = true;
    rule_checks::reportBroken("YieldSign", "Not Followed Yield Sign", TrafficSigns::Yield);
}

} // namespace kb
