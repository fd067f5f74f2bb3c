/*
 * Turns the player car's physics contacts into level progress, damage and failure. Trigger volumes
 * go to the mission as checkpoints or are counted as finishes, while solid collisions lower
 * carHealth behind a lock that a later collision exit releases. Failure runs through fail, which
 * slows the car and the game before telling GamePlayManager. The mission, game manager and
 * notification are looked up at each contact, and a scene lacking one of them gets a log line
 * instead of the call.
 */
#include "play/triggering_manager.h"

#include "physics/box_collider.h"
#include "physics/collision.h"
#include "physics/rigid_body.h"
#include "play/arrow_manager.h"
#include "play/driving_gameplay_mission.h"
#include "play/game_play_manager.h"
#include "prefs/prefs.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <string>

namespace kb {

KB_REGISTER(TriggeringManager, KB_FIELD(carHealth), KB_FIELD(isCarCollisionHappened),
            KB_FIELD(camLerpPostion), KB_FIELD(reverseParkingCollider), KB_FIELD(count),
            KB_INSTANCE(instance))

namespace {

// The health text shows damage as 4 - carHealth out of 4, so a new start value needs a matching
// change there and in the header's default.
constexpr float kStartHealth = 4;
constexpr float kStopDrag = 6; // the car coasts to a stop
// Game time runs at a fifth of real time, so the 0.05 s of game time before the "GameOver" load
// lasts 0.25 s for the player.
constexpr float kSlowMotionScale = 0.2f;

// Linear drag of the active player vehicle's body.
void setPlayerDrag(float drag) {
    if (VehicleController* car = PlayerVehicle::active()) {
        if (RigidBody* body = car->rigidBody()) {
            body->drag = drag;
            return;
        }
    }
    Log::info("TriggeringManager: no active player vehicle; drag left as it is");
}

} // namespace

void TriggeringManager::awake() {
    if (!instance) instance = this;
}

void TriggeringManager::onEnable() {
    isCarCollisionHappened = false;
    carHealth = kStartHealth;
    const float mode = prefs().getFloat(keys::Mode);
    if ((mode == 2 || mode == 3) && ArrowManager::instance) ArrowManager::instance->hideArrow();
}

void TriggeringManager::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.compareTag("checkpoint")) {
        if (DrivingGameplayMission::instance) {
            DrivingGameplayMission::instance->incrementCheckpoint();
            DrivingGameplayMission::instance->incrementCheckpoint2();
        } else {
            Log::info("TriggeringManager: no DrivingGameplayMission in this scene; checkpoint "
                      "'" +
                      object.name + "' ignored");
        }
    }
    if (object.compareTag("Finish")) {
        ++count;
        // Each finish volume counts once.
        if (auto* box = object.getComponent<BoxCollider>()) box->setEnabled(false);
        // The equality makes this run on the second volume only; a third one does nothing more.
        // onEnable leaves count alone, so it carries over when the object is switched off and on
        // again.
        if (count == 2) {
            setPlayerDrag(kStopDrag);
            // SelfCreativeMode will run its finish here:
            // SelfCreativeMode::instance->startParkedCutscene().
            Log::info("TriggeringManager: no SelfCreativeMode in this scene; "
                      "startParkedCutscene skipped");
        }
    }
}

void TriggeringManager::onCollisionEnter(const Collision& collision) {
    if (collision.contactCount == 0 || !collision.gameObject) return;
    const GameObject& other = *collision.gameObject;

    const bool damaging = other.compareTag("Untagged") || other.compareTag("TrafficCar") ||
                          other.compareTag("Barrier");
    // The lock is shared by all obstacles: touching a second one while it is set costs nothing.
    // The health test stops the count at 0, so later knocks cannot push it below.
    if (damaging && !isCarCollisionHappened && carHealth > 0) {
        isCarCollisionHappened = true;
        // Whole steps from 4 (3, 2, 1, 0) are exact in a float, which lets the check below compare
        // with 0 directly.
        carHealth -= 1;
        if (GamePlayManager::instance)
            GamePlayManager::instance->carHit();
        else
            Log::info("TriggeringManager: no GamePlayManager in this scene; carHit skipped");
        if (PelmoraNotification::instance)
            PelmoraNotification::instance->showAlertHitNotification("Watch Out, Don't Hit Car");
        else
            Log::info("TriggeringManager: no PelmoraNotification in this scene; hit warning "
                      "skipped");
    }

    // Every check runs on its own: one collision can fail the level more than once, and each
    // failure writes the outcome again (harmless: the same keys, the same next scene).
    if (carHealth == 0) fail();
    // Neither the lock nor the remaining health matters here: a first touch at 4 of 4 fails the
    // level.
    if (other.compareTag("Car")) fail();
    if (other.compareTag("Bcycle")) fail();
}

// Example: a barrier hit takes health from 4 to 3 and sets the lock. Leaving the barrier and
// hitting it again costs nothing until an "Untagged" or "TrafficCar" contact has ended. With
// several contacts at once, the end of any one such contact releases the lock for all.
void TriggeringManager::onCollisionExit(const Collision& collision) {
    if (!collision.gameObject) return;
    // Barriers do not re-arm the damage lock.
    if (collision.gameObject->compareTag("Untagged") ||
        collision.gameObject->compareTag("TrafficCar"))
        isCarCollisionHappened = false;
}

void TriggeringManager::fail() {
    setPlayerDrag(kStopDrag);
    // Nothing in this class sets the time scale back, so whatever follows the failure starts in
    // slow motion until other code changes it.
    Time::setTimeScale(kSlowMotionScale);
    if (GamePlayManager::instance)
        GamePlayManager::instance->levelFail();
    else
        Log::warning("TriggeringManager: no GamePlayManager in this scene; levelFail skipped");
}

} // namespace kb
