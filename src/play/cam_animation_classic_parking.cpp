/*
 * Starts two tweens that bring the chase camera to its fixed driving pitch and height, or logs a
 * warning when no camera is assigned.
 */
#include "play/cam_animation_classic_parking.h"

#include "render/camera.h"
#include "tween/tween.h"
#include "vehicle/chase_camera.h"

namespace kb {

KB_REGISTER(CamAnimationClassicParking, KB_OP(StartCamAnim), KB_FIELD(cam), KB_FIELD(Camera),
            KB_INSTANCE(instance))

void CamAnimationClassicParking::awake() {
    if (!instance) instance = this;
}

void CamAnimationClassicParking::StartCamAnim() {
    if (!Camera) {
        Log::warning("CamAnimationClassicParking: no chase camera assigned; StartCamAnim skipped");
        return;
    }
    // Both glides start from the values the camera holds now.
    Tween::floatProperty(*Camera, Camera->pitch, targetPitch, glideSeconds);
    // Starts without waiting for the pitch, so both glides end together.
    Tween::floatProperty(*Camera, Camera->height, targetHeight, glideSeconds);
}

} // namespace kb
