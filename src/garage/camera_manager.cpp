/*
 * Turns a camera request into settings on the GarageCameraLerp found on defaultCam. Both
 * moveCameraTo overloads look the component up afresh, then set its smoothing, enable it and give
 * it the new target.
 */
#include "garage/camera_manager.h"

#include "garage/garage_camera_lerp.h"

namespace kb {

KB_REGISTER(CameraManager, KB_FIELD(defaultCam), KB_INSTANCE(instance))

namespace {

// Covers both an unset camera and one lacking the component; callers must stop on null.
GarageCameraLerp* lerpOf(GameObject* camera) {
    GarageCameraLerp* lerp = camera ? camera->getComponent<GarageCameraLerp>() : nullptr;
    if (!lerp) Log::error("CameraManager: the garage camera has no GarageCameraLerp; move skipped");
    return lerp;
}

} // namespace

void CameraManager::awake() {
    if (!instance) instance = this;
}

void CameraManager::moveCameraTo(Transform* position, Transform* lookAtTransform,
                                 float smoothTime) {
    GarageCameraLerp* lerp = lerpOf(defaultCam);
    if (!lerp) return;
    lerp->smoothTime = smoothTime;
    lerp->setEnabled(true);
    lerp->setLookAtTraget(lookAtTransform);
    lerp->SwitchTarget(position);
}

// Leaves the look-at target alone, so the one set earlier stays in force.
void CameraManager::moveCameraTo(Transform* position, float smoothTime) {
    GarageCameraLerp* lerp = lerpOf(defaultCam);
    if (!lerp) return;
    lerp->smoothTime = smoothTime;
    lerp->setEnabled(true);
    lerp->SwitchTarget(position);
}

} // namespace kb
