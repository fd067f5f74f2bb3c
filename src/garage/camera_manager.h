#pragma once
// The garage camera's stations: where the camera stands and what it looks at for the
// car panel and for each customisation and upgrade screen. moveCameraTo hands a station
// to the camera's GarageCameraLerp, which glides there.

#include "core/core.h"

namespace kb {

class CameraManager : public Behaviour {
    KB_BEHAVIOUR(CameraManager)
public:
    static inline Handle<CameraManager> instance;

    // Positions.
    Transform* garageLookAtCube = nullptr;
    Transform* startCamPosition = nullptr;
    Transform* defaultGarageCamPos = nullptr;
    Transform* upgradtionPlusCustomization = nullptr;
    Transform* customizeCarCamPosition = nullptr;
    Transform* upgradeCarCamPosition = nullptr;
    Transform* neonCamPosition = nullptr;
    Transform* spoilerCamPosition = nullptr;
    Transform* wheelCamPosition = nullptr;
    Transform* sidePanelPosition = nullptr;
    Transform* screenColorPosition = nullptr;
    Transform* frontBumperPosition = nullptr;
    Transform* carScoofPosition = nullptr;
    Transform* rearBumperPosition = nullptr;
    Transform* colorCamPosition = nullptr;
    Transform* wingsCamPosition = nullptr;
    // Look-at targets.
    Transform* startLookAt = nullptr;
    Transform* carCustomizeLookAt = nullptr;
    Transform* carUpgradeLookAt = nullptr;
    Transform* upgradtionPlusCustomizationLookAt = nullptr;
    Transform* neonCamPositionLookAt = nullptr;
    Transform* spoilerCamPositionLookAt = nullptr;
    Transform* wheelCamPositionLookAt = nullptr;
    Transform* sidePanelPositionLookAt = nullptr;
    Transform* screenColorPositionLookAt = nullptr;
    Transform* frontBumperPositionLookAt = nullptr;
    Transform* carScoofPositionLookAt = nullptr;
    Transform* rearBumperPositionLookAt = nullptr;
    Transform* colorCamPositionLookAt = nullptr;
    Transform* wingsCamPositionLookAt = nullptr;
    // The garage camera object: it carries the GarageCameraLerp and the orbit camera.
    GameObject* defaultCam = nullptr;

    void awake() override;

    // Enables the camera's lerp with this smoothing and points it at the station.
    void moveCameraTo(Transform* position, Transform* lookAtTransform, float smoothTime);
    // The same, keeping the look-at target.
    void moveCameraTo(Transform* position, float smoothTime);
};

} // namespace kb
