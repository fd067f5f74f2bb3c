/*
 * Runs up to two checkpoint routes through the same helpers: setUp prepares a route's opening
 * state, and advance retires the current checkpoint and brings on what follows. The routes keep
 * separate counters but share one navigation arrow, so the latest target set decides where it
 * points. On enabling, the second route is set up last and takes the arrow if it has checkpoints.
 */
#include "play/driving_gameplay_mission.h"

#include "menus/audio_manager.h"
#include "physics/box_collider.h"
#include "play/arrow_manager.h"
#include "play/checkpoint_animate.h"

#include <string>

namespace kb {

KB_REGISTER(DrivingGameplayMission, KB_OP(check2), KB_OP(incrementCheckpoint),
            KB_OP(incrementCheckpoint2), KB_FIELD(currentCheckpoint), KB_FIELD(currentCheckpoint2),
            KB_FIELD(checkpointsParent), KB_FIELD(checkpointsParent2), KB_FIELD(parkingZone),
            KB_FIELD(parkingZone2), KB_INSTANCE(instance))

namespace {

// Shows a checkpoint as current (armed) or as the preview of the next one (disarmed).
void showCheckpoint(GameObject& checkpoint, bool current) {
    checkpoint.setActive(true);
    if (auto* look = checkpoint.getComponent<checkpointAnimate>()) {
        if (look->green) look->green->setActive(current);
        if (look->yellow) look->yellow->setActive(!current);
    } else {
        Log::warning("DrivingGameplayMission: checkpoint '" + checkpoint.path() +
                     "' has no checkpointAnimate");
    }
    if (auto* box = checkpoint.getComponent<BoxCollider>()) {
        // With its collider off, a preview cannot be triggered early, which keeps the checkpoints
        // in order.
        box->setEnabled(current);
    } else {
        Log::warning("DrivingGameplayMission: checkpoint '" + checkpoint.path() +
                     "' has no box collider");
    }
}

void target(GameObject& object) {
    if (ArrowManager::instance) ArrowManager::instance->setCurrentTarget(&object.transform);
}

} // namespace

void DrivingGameplayMission::awake() {
    if (!instance) instance = this;
}

void DrivingGameplayMission::onEnable() {
    setUp(checkpointsParent, parkingZone, "first");
    // Checked here because the second route is optional; setUp would log a warning for a null
    // parent.
    if (checkpointsParent2) check2();
}

void DrivingGameplayMission::check2() {
    setUp(checkpointsParent2, parkingZone2, "second");
}

void DrivingGameplayMission::incrementCheckpoint() {
    advance(checkpointsParent, parkingZone, currentCheckpoint);
}

void DrivingGameplayMission::incrementCheckpoint2() {
    advance(checkpointsParent2, parkingZone2, currentCheckpoint2);
}

void DrivingGameplayMission::setUp(GameObject* parent, GameObject* zone, const char* routeName) {
    if (!parent) {
        Log::warning(std::string("DrivingGameplayMission: the ") + routeName +
                     " route has no checkpoints parent");
        return;
    }
    const int n = parent->childCount();
    // Everything is hidden first, since showCheckpoint only touches the one or two checkpoints it
    // is given.
    for (GameObject* c : parent->children())
        c->setActive(false);
    if (n == 0) {
        Log::warning("DrivingGameplayMission: route '" + parent->path() + "' has no checkpoints");
    } else {
        showCheckpoint(*parent->child(0), true);
        if (n >= 2) showCheckpoint(*parent->child(1), false);
        target(*parent->child(0));
    }
    if (zone) zone->setActive(false);
}

// Takes the counter by reference so that each route moves its own. With 3 checkpoints, the first
// pass makes it 1, arming child 1 and previewing child 2; the second arms child 2 with nothing
// left to preview; the third makes it 3, which opens the parking zone.
void DrivingGameplayMission::advance(GameObject* parent, GameObject* zone, int& current) {
    if (!parent || !parent->activeSelf()) return;
    const int n = parent->childCount();
    // A finished route has no armed checkpoint; another route's checkpoint leaves it be.
    if (current < 0 || current >= n) return;

    if (AudioManager::instance) {
        AudioManager::instance->BtnClickSound();
    } else {
        Log::info("DrivingGameplayMission: no AudioManager in this scene; BtnClickSound skipped");
    }

    parent->child(current)->setActive(false);
    ++current;
    if (current != n) {
        showCheckpoint(*parent->child(current), true);
        target(*parent->child(current));
        if (current < n - 1) showCheckpoint(*parent->child(current + 1), false);
    } else {
        if (zone) {
            // setUp hid the zone, so it appears only now, and the arrow turns from the last
            // checkpoint to it.
            zone->setActive(true);
            target(*zone);
        } else {
            Log::warning("DrivingGameplayMission: route '" + parent->path() +
                         "' finished but has no parking zone");
        }
    }
}

} // namespace kb
