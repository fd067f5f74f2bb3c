#include "rules/no_parking_sign.h"

#include "physics/collider.h"
#include "rules/pelmora_notification.h"
#include "rules/rule_checks.h"

namespace kb {

KB_REGISTER(NoParkingSign, KB_FIELD(isCarParked), KB_FIELD(isTriggerd))

namespace {
constexpr float kParkedKmh = 2; // at or below this the car counts as stopped here
constexpr int kPenalty = 25;    // shown only; no coins are taken
} // namespace

void NoParkingSign::onEnable() {
    rule_checks::makeTriggerVolume(*this);
    isCarParked = false;
}

void NoParkingSign::onTriggerStay(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd || isCarParked) return;
    float kmh = 0;
    if (!rule_checks::playerSpeedKmh("NoParkingSign", warnedNoCar_, kmh) || kmh > kParkedKmh)
        return;
    isCarParked = true;
    isTriggerd = true;
    if (PelmoraNotification* m = rule_checks::monitor("NoParkingSign", "showPanelty"))
        m->showPanelty(kPenalty);
    rule_checks::reportBroken("NoParkingSign", "Parking Not Allowed Here!",
                              TrafficSigns::NoParking);
}

// Every clean pass counts again: nothing is set here.
void NoParkingSign::onTriggerExit(Collider& other) {
    if (!rule_checks::isCar(other) || isTriggerd || isCarParked) return;
    rule_checks::countFollowedSilently("NoParkingSign");
}

} // namespace kb
