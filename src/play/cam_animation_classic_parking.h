#pragma once
// Adjusts the chase camera when the player presses continue at the start of a level:
// a short glide to the driving pitch and height.

#include "core/core.h"

namespace kb {

class Camera;
class ChaseCamera;

class CamAnimationClassicParking : public Behaviour {
    KB_BEHAVIOUR(CamAnimationClassicParking)
public:
    static inline Handle<CamAnimationClassicParking> instance;

    static constexpr float targetPitch = 16.64f;
    static constexpr float targetHeight = 3.5f;
    static constexpr float glideSeconds = 0.5f;

    kb::Camera* cam = nullptr;         // enabled by the gameplay manager before StartCamAnim
    kb::ChaseCamera* Camera = nullptr; // the vehicle package's chase camera

    void awake() override;

    // Animates the chase camera's pitch to 16.64 and its height to 3.5, both over 0.5 s.
    void StartCamAnim();
};

} // namespace kb
