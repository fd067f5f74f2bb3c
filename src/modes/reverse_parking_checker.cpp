#include "modes/reverse_parking_checker.h"

#include "physics/box_collider.h"
#include "rules/pelmora_notification.h"

namespace kb {

KB_REGISTER(ReverseParkingChecker)

void ReverseParkingChecker::setBoxCollider(bool enabled) {
    GameObject* box = gameObject().parent();
    BoxCollider* c = box ? box->getComponent<BoxCollider>() : nullptr;
    if (!c) {
        Log::warning("ReverseParkingChecker on '" + gameObject().path() +
                     "': the parent box has no box collider");
        return;
    }
    c->setEnabled(enabled);
}

void ReverseParkingChecker::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("ReverseCollider")) {
        setBoxCollider(true);
        if (auto* own = gameObject().getComponent<BoxCollider>()) own->setEnabled(false);
        return;
    }
    // Only the player's car can enter a box the wrong way round: a traffic car or anything
    // else passing the gate is not the pupil's fault.
    if (!other.gameObject().compareTag("Car")) return;
    if (PelmoraNotification::instance) {
        PelmoraNotification::instance->showAlertReverseNotification("REVERSE PARKING SPOT");
    } else {
        Log::info("ReverseParkingChecker: no PelmoraNotification in this scene; "
                  "showAlertReverseNotification skipped");
    }
    setBoxCollider(false);
}

void ReverseParkingChecker::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Car")) setBoxCollider(true);
}

} // namespace kb
