/*
 * Turns contact with a finish box into the end of a level. A collider tagged "Car" latches inside,
 * and the saved Mode then decides between starting the shared fill bar and finishing at once.
 * While startBar is set, update advances the bar; a full bar either hands over to the Parking
 * sequence or sets isCarParked and schedules the ending by name. The neon chase runs beside this
 * on its own repeating call and shares no state with it.
 */
#include "modes/neon_finish.h"

#include "modes/parking.h"
#include "physics/collider.h"
#include "play/driving_gameplay_mission.h"
#include "prefs/prefs.h"
#include "state/keys.h"

namespace kb {

KB_REGISTER(NeonFinish, KB_OP(awi), KB_OP(carParked), KB_OP(startParkedCutscene),
            KB_FIELD(isCarParked), KB_FIELD(isMultiparking), KB_FIELD(startBar), KB_FIELD(mode),
            KB_FIELD(inside), KB_FIELD(i), KB_FIELD(parkHereSprite))

void NeonFinish::onEnable() {
    mode = prefs().getFloat(keys::Mode);
    // A live sequence marks this as one box of several, which switches update and onTriggerExit to
    // their multi-box branches.
    if (Parking::instance) {
        isMultiparking = true;
        parking::setFill(0);
    }
    if (mode == 0) parking::setFill(0);
    isCarParked = false;
    parkHereSprite = gameObject().child(0);
    // The chase outlives deactivation (scheduled operations do); activating the box again
    // must not start a second one.
    if (!isInvoking("awi")) invokeRepeating("awi", 0, kChaseSeconds);
}

// With three tubes, calls one to three light tubes 0, 1 and 2, and the fourth darkens them all and
// resets i, so a round takes four steps or 0.8 s. A null tube still uses up its step.
void NeonFinish::awi() {
    if (i >= 0 && i < int(neonObject.size())) {
        if (neonObject[i]) neonObject[i]->setActive(true);
        ++i;
        return;
    }
    i = 0;
    for (GameObject* tube : neonObject)
        if (tube) tube->setActive(false);
}

void NeonFinish::hideFirstChild() {
    if (GameObject* first = gameObject().child(0)) first->setActive(false);
}

void NeonFinish::onTriggerStay(Collider& other) {
    if (inside) return;
    const bool car = other.gameObject().compareTag("Car");
    const float modeNow = prefs().getFloat(keys::Mode);
    if (modeNow == 1) {
        // isCarParked is tested here too, so that a finished box cannot fall through to the
        // single-box branch and finish twice.
        if (isMultiparking || isCarParked) {
            if (car && !isCarParked) {
                inside = true;
                parking::showParkingBar();
                parking::setCarDamping(5);
                startBar = true;
            }
        } else if (car) {
            // A single-box parking level ends on first contact, without a bar.
            inside = true;
            isCarParked = true;
            hideFirstChild();
            parking::setCarDamping(12);
            parking::hideArrow();
            Time::setTimeScale(0.2f);
            invoke("carParked", 0.05f);
        }
    }
    if (modeNow == 0 && car && !isCarParked) {
        inside = true;
        parking::showParkingBar();
        parking::setCarDamping(10);
        startBar = true;
    }
}

// Clearing inside lets the car touch the box again and start the bar from zero. A box without a
// sequence returns early, so its bar keeps running once started.
void NeonFinish::onTriggerExit(Collider& other) {
    if (!isMultiparking || isCarParked || !other.gameObject().compareTag("Car")) return;
    startBar = false;
    inside = false;
    parking::setFill(0);
    parking::hideParkingBar();
}

void NeonFinish::update() {
    if (isMultiparking && !isCarParked) {
        if (!startBar || !parking::runFillBar()) return;
        startBar = false;
        Parking* sequence = Parking::instance.get();
        // With three boxes, currentSpot 0 and 1 move on and 2 ends the level. inside stays set
        // after nextSpot, so a car still standing here does not restart the bar.
        if (sequence && sequence->currentSpot != sequence->spotCount() - 1) {
            sequence->nextSpot();
            return;
        }
        isCarParked = true;
        hideFirstChild();
        parking::setCarDamping(50);
        Time::setTimeScale(0.2f);
        invoke("carParked", 0.05f);
    } else if (mode == 0 && startBar) {
        if (!parking::runFillBar()) return;
        startBar = false;
        isCarParked = true;
        hideFirstChild();
        parking::setCarDamping(50);
        invoke("startParkedCutscene", 0.05f);
    }
}

// Reached by name, from invoke in this class and from parking::startFinishScene, so the strings
// must follow any renaming.
void NeonFinish::carParked() {
    parking::completeLevel();
}

void NeonFinish::startParkedCutscene() {
    if (DrivingGameplayMission::instance && DrivingGameplayMission::instance->parkingZone)
        DrivingGameplayMission::instance->parkingZone->setActive(false);
    parking::startFinishScene(*this);
}

} // namespace kb
