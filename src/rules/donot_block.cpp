// The box junction that must be kept clear. The file keeps the registered spelling
// "DonotBlock" on purpose.

#include "rules/donot_block.h"

#include "physics/collider.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(DonotBlock, KB_FIELD(isCarParked), KB_FIELD(isTriggerd))

namespace {
constexpr float kParkedKmh = 2; // at or below this the car counts as stopped here
}

void DonotBlock::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarParked = false;
}

void DonotBlock::onTriggerStay(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd || isCarParked) return;
    float kmh = 0;
    if (!rule_checks::playerSpeedKmh("DonotBlock", warnedNoCar_, kmh) || kmh > kParkedKmh) return;
    isCarParked = true;
    isTriggerd = true;
    rule_checks::reportBroken("DonotBlock", "Dont Block The Box, Parking Not Allowed Here!",
                              TrafficSigns::DonotBlockBox);
}

// Every clean pass counts again: nothing is set here.
void DonotBlock::onTriggerExit(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd || isCarParked) return;
    rule_checks::countFollowedSilently("DonotBlock");
}

} // namespace kb
