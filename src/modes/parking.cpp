/*
 * Runs a parking level's boxes one after another and gives the boxes their shared tools. Parking
 * keeps currentSpot as both the index of the target box and the number of boxes done; a box that
 * fills its bar calls nextSpot, which retires that box and prepares the following one. The
 * functions in the parking namespace find the car, bar, counter and cameras afresh on each call,
 * mostly through GamePlayManager, and tolerate missing ones. At the end, startFinishScene sets up
 * the view and schedules the owner's carParked, which is expected to end the level.
 */
#include "modes/parking.h"

#include "modes/classic_parking_spot.h"
#include "modes/neon_finish.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "play/arrow_manager.h"
#include "play/cam_animation_classic_parking.h"
#include "play/cam_lerp.h"
#include "play/game_play_manager.h"
#include "play/triggering_manager.h"
#include "render/animator.h"
#include "render/mesh_renderer.h"
#include "rules/pelmora_notification.h"
#include "ui/image.h"
#include "ui/text.h"
#include "vehicle/chase_camera.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

KB_REGISTER(Parking, KB_OP(nextSpot), KB_OP(makeGreen), KB_FIELD(currentSpot),
            KB_FIELD(useArrowHelp), KB_FIELD(isMultiParking), KB_INSTANCE(instance))

KB_REGISTER(ParkingCountLabel)

namespace {

// Objects that are null or have no MeshRenderer are skipped, so a box may lack either painted
// part.
void paint(GameObject* object, const Material& material) {
    if (!object) return;
    if (auto* r = object->getComponent<MeshRenderer>()) r->material() = material;
}

} // namespace

void Parking::awake() {
    // The first live sequence keeps the instance; a later one does not replace it.
    if (!instance) instance = this;
    if (parkingSpot.empty()) {
        Log::warning("Parking: no parking spots in this level");
        return;
    }
    // Only the target box is prepared here. The other boxes keep the collider, arrow and gate
    // states the scene gave them until nextSpot reaches them.
    paintSpot(currentSpot, beforeParkingArrowMat, beforeParkingSquareMat);
    setSpotCollider(currentSpot, true);
    setAnimateArrow(currentSpot, true);
    setSpotGate(currentSpot, true);
    targetSpot(currentSpot);
    parking::setCountText(0, spotCount());
}

void ParkingCountLabel::onEnable() {
    // A sequence already awake knows how far the player got; otherwise nothing is done yet.
    if (Parking* sequence = Parking::instance.get()) {
        parking::setCountText(sequence->currentSpot, sequence->spotCount());
        return;
    }
    // Without a sequence the count comes from the mission object, so a level with three boxes
    // reads 0/3. With no manager there is no label either, and nothing is written.
    const GamePlayManager* gm = GamePlayManager::instance.get();
    parking::setCountText(0, parking::boxCount(gm ? gm->currentMission : nullptr));
}

// Returns null outside the list, and list entries may be null as well. The helpers below all check
// for it, so they can be called with any index.
GameObject* Parking::spot(int index) const {
    if (index < 0 || index >= spotCount()) return nullptr;
    return parkingSpot[index];
}

void Parking::paintSpot(int index, const Material& arrowMat, const Material& squareMat) {
    GameObject* s = spot(index);
    if (!s) return;
    // Only classic boxes have painted parts. Another kind of box in the sequence is left as it
    // looks, though its collider is still switched by setSpotCollider.
    if (auto* box = s->getComponent<ClassicParkingSpot>()) {
        paint(box->arrow, arrowMat);
        paint(box->square, squareMat);
    }
}

void Parking::setSpotCollider(int index, bool enabled) {
    if (GameObject* s = spot(index))
        if (auto* c = s->getComponent<BoxCollider>()) c->setEnabled(enabled);
}

void Parking::setSpotGate(int index, bool active) {
    GameObject* s = spot(index);
    if (!s) return;
    auto* box = s->getComponent<ClassicParkingSpot>();
    // The gate is touched only on boxes marked for reverse parking; a gate object on any other box
    // keeps its scene state.
    if (box && box->isReverseParkingSpot && box->reverseParkingCheckingCollider)
        box->reverseParkingCheckingCollider->setActive(active);
}

void Parking::setAnimateArrow(int index, bool shown) {
    GameObject* s = spot(index);
    if (!s) return;
    auto* box = s->getComponent<ClassicParkingSpot>();
    if (box && box->animateArrow) box->animateArrow->setActive(shown);
}

void Parking::targetSpot(int index) {
    GameObject* s = spot(index);
    if (s && ArrowManager::instance) ArrowManager::instance->setCurrentTarget(&s->transform);
}

void Parking::makeGreen() {
    paintSpot(currentSpot, greenParkingArrowMat, greenParkingSquareMat);
}

// Every step before the increment addresses the old box as currentSpot and the new one as
// currentSpot + 1. Moving the increment up would retire the wrong box.
void Parking::nextSpot() {
    // With three boxes a call at currentSpot 2 is refused, because 2 + 1 reaches the count. The
    // last box has to be ended by the box itself.
    if (currentSpot + 1 >= spotCount()) {
        Log::warning("Parking: nextSpot after the last parking spot ignored");
        return;
    }
    if (PelmoraNotification::instance) {
        PelmoraNotification::instance->showAccomplishedNotification(
            "NICE! GO TO NEXT PARKING SPOT");
    } else {
        Log::info("Parking: no PelmoraNotification in this scene; "
                  "showAccomplishedNotification skipped");
    }
    parking::showArrow();
    // Releases the strong damping that the box applied on contact, so that the car can drive on.
    parking::setCarDamping(0.05f);
    // All boxes share one bar. Left full, it would complete the next box on the first frame of
    // contact.
    parking::setFill(0);
    parking::hideParkingBar();
    targetSpot(currentSpot + 1);

    setAnimateArrow(currentSpot, false);
    paintSpot(currentSpot, afterParkingArrowMat, afterParkingSquareMat);
    // The finished box stops taking contacts, so driving back over it cannot advance the sequence
    // again.
    setSpotCollider(currentSpot, false);
    setSpotGate(currentSpot, false);

    paintSpot(currentSpot + 1, beforeParkingArrowMat, beforeParkingSquareMat);
    setSpotCollider(currentSpot + 1, true);

    if (useArrowHelp) {
        // The list needs an entry for the new box, so three boxes need three entries. If it is too
        // short, the warning is logged and the current guide path stays as it is.
        if (currentSpot + 1 < int(arrowHelpPath.size())) {
            if (arrowHelpPath[currentSpot]) arrowHelpPath[currentSpot]->setActive(false);
            if (arrowHelpPath[currentSpot + 1]) arrowHelpPath[currentSpot + 1]->setActive(true);
        } else {
            Log::warning("Parking: useArrowHelp is set but arrowHelpPath has " +
                         std::to_string(arrowHelpPath.size()) + " entries for " +
                         std::to_string(spotCount()) + " spots");
        }
    }

    setAnimateArrow(currentSpot + 1, true);
    setSpotGate(currentSpot + 1, true);

    // From here currentSpot counts the box just finished: after the first of three boxes the label
    // below reads 1/3.
    ++currentSpot;
    parking::playCountAnimation();
    parking::setCountText(currentSpot, spotCount());
}

namespace parking {

namespace {

// The call text is used only in the log, to say which action was dropped.
GamePlayManager* manager(std::string_view call) {
    if (GamePlayManager::instance) return GamePlayManager::instance.get();
    Log::info("Parking: no GamePlayManager in this scene; " + std::string(call) + " skipped");
    return nullptr;
}

// Prefers the active vehicle's body. The manager's playerCar is the fallback both when no vehicle
// is active and when the active one has no body.
RigidBody* carBody() {
    if (VehicleController* car = PlayerVehicle::active())
        if (RigidBody* body = car->rigidBody()) return body;
    if (GamePlayManager::instance && GamePlayManager::instance->playerCar)
        return GamePlayManager::instance->playerCar->getComponent<RigidBody>();
    return nullptr;
}

Text* countLabel() {
    GamePlayManager* gm = manager("parking count text");
    if (!gm) return nullptr;
    if (!gm->parkingCount) {
        Log::warning("Parking: GamePlayManager has no parkingCount");
        return nullptr;
    }
    return gm->parkingCount->getComponentInChildren<Text>(true);
}

// Uses the camera named by the cutscene object if there is one, otherwise the first ChaseCamera
// found while walking the scene's roots in order.
ChaseCamera* drivingCamera() {
    if (CamAnimationClassicParking::instance && CamAnimationClassicParking::instance->Camera)
        return CamAnimationClassicParking::instance->Camera;
    if (Engine* e = Engine::current())
        if (Scene* s = e->activeScene())
            for (GameObject* root : s->roots())
                if (auto* cam = root->getComponentInChildren<ChaseCamera>(true)) return cam;
    return nullptr;
}

} // namespace

void setCarDamping(float drag) {
    if (RigidBody* body = carBody()) {
        body->drag = drag;
    } else {
        Log::info("Parking: no player car rigid body; damping " + std::to_string(drag) +
                  " skipped");
    }
}

// Null if any link is missing, and callers treat that differently: setFill does nothing, while
// runFillBar reports a full bar. The image must stay the first child of parkingBar.
Image* fillBar() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm || !gm->parkingBar) return nullptr;
    GameObject* first = gm->parkingBar->gameObject().child(0);
    return first ? first->getComponent<Image>() : nullptr;
}

void setFill(float amount) {
    if (Image* bar = fillBar()) bar->fillAmount = clamp01(amount);
}

bool runFillBar() {
    Image* bar = fillBar();
    if (!bar) {
        // Without a bar on screen the box would never complete: count it full.
        Log::warning("Parking: no fill bar under GamePlayManager.parkingBar; the bar counts full");
        return true;
    }
    // From empty, 66 frames give 0.99 and the 67th would give 1.005, which is capped at 1 and
    // reported as full.
    bar->fillAmount = std::min(1.0f, bar->fillAmount + kFillPerFrame);
    return bar->fillAmount >= 1;
}

void showParkingBar() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (gm && gm->parkingBar && !gm->parkingBar->gameObject().activeSelf())
        gm->parkingBar->gameObject().setActive(true);
}

void hideParkingBar() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (gm && gm->parkingBar) gm->parkingBar->gameObject().setActive(false);
}

void playCountAnimation() {
    GamePlayManager* gm = manager("Parking Count Animation");
    if (!gm || !gm->parkingCount) return;
    // The animator has to sit on parkingCount itself, whereas the label is searched for among its
    // children.
    if (auto* anim = gm->parkingCount->getComponent<Animator>()) {
        anim->play("Parking Count Animation");
    } else {
        Log::warning("Parking: parkingCount has no animator");
    }
}

void setCountText(int done, int total) {
    if (Text* label = countLabel())
        label->text = std::to_string(done) + "/" + std::to_string(total);
}

int boxCount(const GameObject* mission) {
    if (!mission) return 0;
    // The sequence is looked for first because its boxes may themselves be neon or classic ones.
    // Testing those first would count a three-box level as 1.
    if (const auto* sequence = mission->getComponentInChildren<Parking>(true))
        return sequence->spotCount();
    if (mission->getComponentInChildren<NeonFinish>(true) ||
        mission->getComponentInChildren<ClassicParkingSpot>(true))
        return 1;
    return 0;
}

void startFinishScene(Behaviour& owner) {
    hideParkingBar();
    // A lone box has no sequence to count it: the counter reads full as the glide starts.
    if (!Parking::instance) {
        GamePlayManager* gm = GamePlayManager::instance.get();
        const int boxes = boxCount(gm ? gm->currentMission : nullptr);
        if (boxes > 0) setCountText(boxes, boxes);
    }
    // The manager's own camLerp wins over the shared instance, which serves scenes where the
    // manager is absent or has none assigned.
    GamePlayManager* gm = manager("finish scene");
    CamLerp* lerp = gm ? gm->camLerp : nullptr;
    if (!lerp) lerp = CamLerp::instance.get();
    if (lerp) {
        if (TriggeringManager::instance && TriggeringManager::instance->camLerpPostion) {
            // The viewpoint parent is set before the glide is enabled below, so that it does not
            // start with the previous parent.
            lerp->parent = &TriggeringManager::instance->camLerpPostion->transform;
        } else {
            Log::warning("Parking: the player car has no camLerpPostion; the camera keeps its "
                         "viewpoints");
        }
    } else {
        Log::warning("Parking: no CamLerp in this scene; the finish scene has no glide");
    }
    // This happens even when no glide was found, so the chase camera is off for the finish scene
    // either way.
    if (ChaseCamera* chase = drivingCamera()) chase->setEnabled(false);
    if (lerp) lerp->setEnabled(true);
    if (gm && gm->parkedCutsceneUi) gm->parkedCutsceneUi->setActive(true);
    if (lerp && lerp->particles) lerp->particles->setActive(true);
    // Scheduled whatever was missing above, so a scene without camera or panel still reaches the
    // end of the level. The owner must have an operation of this name.
    owner.invoke("carParked", 4);
}

void completeLevel() {
    if (GamePlayManager* gm = manager("levelComplete")) gm->levelComplete();
}

void hideArrow() {
    if (ArrowManager::instance) ArrowManager::instance->hideArrow();
}

void showArrow() {
    if (ArrowManager::instance) ArrowManager::instance->showArrow();
}

} // namespace parking
} // namespace kb
