/*
 * Shared helpers that let a sign checker recognise the car, read its speed and pass its verdict
 * on. The two report functions and the silent count all go through monitor(), which looks the
 * instance up afresh on each call and logs when there is none.
 */
#include "rules/rule_checks.h"

#include "core/log.h"
#include "physics/box_collider.h"
#include "rules/pelmora_notification.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <string>

namespace kb::rule_checks {

bool isCar(const Collider& other) {
    return other.gameObject().compareTag(kCarTag);
}

bool playerSpeedKmh(std::string_view checker, bool& warned, float& kmh) {
    const VehicleController* car = PlayerVehicle::active();
    if (!car) {
        // The flag belongs to the caller, so each checker that keeps its own flag warns once.
        if (!warned)
            Log::warning(std::string(checker) +
                         ": no player vehicle is driving; the speed check is skipped");
        warned = true;
        return false;
    }
    // Written only on success; after a false return kmh still holds the caller's value.
    kmh = car->speedKmh();
    return true;
}

PelmoraNotification* monitor(std::string_view checker, std::string_view report) {
    if (PelmoraNotification* m = PelmoraNotification::instance.get()) return m;
    Log::info(std::string(checker) + ": no PelmoraNotification in this scene; " +
              std::string(report) + " skipped");
    return nullptr;
}

void makeTriggerVolume(Behaviour& checker) {
    if (auto* box = checker.gameObject().getComponent<BoxCollider>()) box->setTrigger(true);
}

void reportFollowed(std::string_view checker, const char* msg, TrafficSigns sign) {
    if (PelmoraNotification* m = monitor(checker, "showAccomplishedNotification"))
        m->showAccomplishedNotification(msg, sign);
}

void reportBroken(std::string_view checker, const char* msg, TrafficSigns sign) {
    if (PelmoraNotification* m = monitor(checker, "showAlertNotification"))
        m->showAlertNotification(msg, sign);
}

void countFollowedSilently(std::string_view checker) {
    // Raises the monitor's counter directly, so no notification method is called.
    if (PelmoraNotification* m = monitor(checker, "noOfRulesFollowed + 1")) ++m->noOfRulesFollowed;
}

} // namespace kb::rule_checks
