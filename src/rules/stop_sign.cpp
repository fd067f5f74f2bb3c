/*
 * Watches the speed while the car is inside and reports a stop at once, or a broken rule on exit.
 * Both handlers test both flags, so one outcome shuts out the other until onEnable clears
 * isCarStoped.
 */
#include "rules/stop_sign.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"
#include "rules/zebra_crossing_people.h"

namespace kb {

KB_REGISTER(StopSign, KB_FIELD(isCarStoped), KB_FIELD(isTriggerd), KB_FIELD(zebraCrossing))

namespace {
constexpr float kStopKmh = 10;
}

void StopSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarStoped = false;
}

void StopSign::onTriggerStay(Collider& other) {
    if (isTriggerd || !rule_checks::isCar(other) || isCarStoped) return;
    float kmh = 0;
    // No vehicle and too high a speed both return with nothing set, so the next stay call tries
    // again. Exactly 10 km/h counts as stopped.
    if (!rule_checks::playerSpeedKmh("StopSign", warnedNoCar_, kmh) || kmh > kStopKmh) return;
    isCarStoped = true;
    rule_checks::reportFollowed("StopSign", "You Followed Stop Sign", TrafficSigns::Stop);
    if (zebraCrossing) zebraCrossing->startMoving();
}

void StopSign::onTriggerExit(Collider& other) {
    if (isTriggerd || isCarStoped || !rule_checks::isCar(other)) return;
    isTriggerd = true;
    rule_checks::reportBroken("StopSign", "Not Followed Stop Sign", TrafficSigns::Stop);
}

} // namespace kb
