/*
 * Turns a navigation arrow toward a smoothed aiming point that chases the current target. start()
 * creates that point as an object in the scene; update() moves it, then aims the arrow at it. The
 * target and the created point are raw pointers, each paired with a handle to its object, so
 * update() notices a destroyed object before using the pointer. Hiding the arrow only deactivates
 * its model child, so the aiming goes on.
 */
#include "play/arrow_manager.h"

#include "prefs/prefs.h"
#include "state/keys.h"

namespace kb {

KB_REGISTER(ArrowManager, KB_OP(showArrow), KB_OP(hideArrow), KB_FIELD(currentTarget),
            KB_FIELD(waypointArrow), KB_FIELD(arrowTarget), KB_FIELD(arrowTargetSmooth),
            KB_INSTANCE(instance))

void ArrowManager::awake() {
    if (!instance) instance = this;
}

void ArrowManager::start() {
    if (!waypointArrow) waypointArrow = &transform();

    Scene* scene = gameObject().scene() ? gameObject().scene() : engine().activeScene();
    if (scene) {
        GameObject& aim = scene->createObject("Arrow Target");
        arrowTarget = &aim.transform;
        trackedAim_ = arrowTarget;
        aimObject_ = aim.handle();
    } else {
        Log::warning("ArrowManager: no scene to hold the Arrow Target; the arrow will not turn");
    }

    // Lessons and self-creative missions drive without the floating arrow; its aim still
    // follows the route so that showing it later points the right way at once.
    const float mode = prefs().getFloat(keys::Mode);
    if (mode == 0 || mode == 2) setModelVisible(false);
}

void ArrowManager::update() {
    dropDeadTarget();
    if (!currentTarget) return;
    // Only the aiming point made in start() has a handle to check; one assigned through the field
    // skips this test.
    if (arrowTarget && arrowTarget == trackedAim_ && !aimObject_) arrowTarget = nullptr;
    if (!arrowTarget) return;

    // At the default rate of 5, a 0.02 s frame closes a tenth of the gap; the clamp keeps frames
    // over 0.2 s from overshooting.
    const float factor = clamp01(arrowTargetSmooth * Time::deltaTime());
    arrowTarget->setPosition(lerp(arrowTarget->position(), currentTarget->position(), factor));
    arrowTarget->setRotation(currentTarget->rotation());

    if (!waypointArrow) return;
    waypointArrow->lookAt(arrowTarget->position());
    // Keeping only the yaw leaves the arrow level when the aiming point is higher or lower.
    waypointArrow->setRotation(Quat::yaw(waypointArrow->rotation().yawDegrees()));
}

void ArrowManager::setCurrentTarget(Transform* target) {
    currentTarget = target;
    trackedTarget_ = target;
    targetObject_ = target ? target->gameObject().handle() : Handle<GameObject>();
}

void ArrowManager::showArrow() {
    setModelVisible(true);
}

void ArrowManager::hideArrow() {
    setModelVisible(false);
}

bool ArrowManager::hasTarget() const {
    // A tracked target whose object is gone counts as none even before update() clears it; a
    // pointer just assigned to the field counts as live until it is tracked.
    return currentTarget && (currentTarget != trackedTarget_ || targetObject_.get() != nullptr);
}

Vec3 ArrowManager::currentTargetPosition() const {
    return hasTarget() ? currentTarget->position() : transform().position();
}

Vec3 ArrowManager::aimPosition() const {
    return arrowTarget ? arrowTarget->position() : transform().position();
}

void ArrowManager::setModelVisible(bool visible) {
    Transform* arrow = waypointArrow ? waypointArrow : &transform();
    Transform* model = arrow->child(0);
    if (!model) {
        Log::warning("ArrowManager: the arrow has no model child to " +
                     std::string(visible ? "show" : "hide"));
        return;
    }
    model->gameObject().setActive(visible);
}

void ArrowManager::dropDeadTarget() {
    if (!currentTarget) return;
    if (currentTarget == trackedTarget_) {
        if (!targetObject_) {
            Log::info("ArrowManager: the current target was destroyed; the arrow stops");
            currentTarget = nullptr;
            trackedTarget_ = nullptr;
        }
    } else {
        // Assigned directly as a field: track it from now on.
        setCurrentTarget(currentTarget);
    }
}

} // namespace kb
