/*
 * First contact by the car starts the bar, update runs it frame by frame, and a full bar either
 * hands over to the shared Parking sequence or ends the level. The ending is a chain of scheduled
 * calls: startParkedCutscene, then carParked, which completes the level.
 */
#include "modes/classic_parking_spot.h"

#include "modes/parking.h"
#include "physics/collider.h"

namespace kb {

KB_REGISTER(ClassicParkingSpot, KB_OP(carParked), KB_OP(startParkedCutscene), KB_FIELD(inside),
            KB_FIELD(startBar), KB_FIELD(isCarParked), KB_FIELD(isReverseParkingSpot),
            KB_FIELD(mode), KB_FIELD(arrow), KB_FIELD(square), KB_FIELD(animateArrow),
            KB_FIELD(reverseParkingCheckingCollider))

void ClassicParkingSpot::onEnable() {
    if (isReverseParkingSpot && reverseParkingCheckingCollider)
        reverseParkingCheckingCollider->setActive(true);
    parking::setFill(0);
}

void ClassicParkingSpot::onTriggerStay(Collider& other) {
    // Stay events repeat while the car is in the box; inside is never cleared here, so the bar
    // starts once.
    if (inside || isCarParked || !other.gameObject().compareTag("Car")) return;
    parking::hideArrow();
    if (animateArrow) animateArrow->setActive(false);
    if (Parking::instance) Parking::instance->makeGreen();
    inside = true;
    startBar = true;
    parking::showParkingBar();
    parking::setCarDamping(30);
    Time::setTimeScale(0.2f);
}

void ClassicParkingSpot::update() {
    if (!startBar || isCarParked) return;
    if (!parking::runFillBar()) return;
    startBar = false;

    Parking* sequence = Parking::instance.get();
    if (!sequence)
        Log::warning("ClassicParkingSpot: no Parking in this scene; the box ends the level");
    const int total = sequence ? sequence->spotCount() : 1;
    // With three boxes, currentSpot 0 and 1 move on, while 2 gives 3 == 3 and ends the level.
    // Without a sequence the total is 1 and the count reads 1/1.
    if (sequence && sequence->currentSpot + 1 != total) {
        parking::setFill(0);
        Time::setTimeScale(1);
        sequence->nextSpot();
        return;
    }
    parking::playCountAnimation();
    parking::setCountText(total, total);
    isCarParked = true;
    parking::setCarDamping(50);
    Time::setTimeScale(1);
    invoke("startParkedCutscene", 0.05f);
}

void ClassicParkingSpot::carParked() {
    parking::completeLevel();
}

void ClassicParkingSpot::startParkedCutscene() {
    parking::startFinishScene(*this);
}

} // namespace kb
