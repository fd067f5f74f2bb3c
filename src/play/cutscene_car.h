#pragma once
// The lesson cutscene's demonstration car: its lamps (brakes, indicators), its path mover
// and the camera moves the action volumes (CarActionListner) ask for. It starts with its
// brake lamps on, lets them go after a second and drives off 0.75 s later.

#include "core/core.h"

namespace kb {

class PathMover;

class CutsceneCar : public Behaviour {
    KB_BEHAVIOUR(CutsceneCar)
public:
    static inline Handle<CutsceneCar> instance;

    PathMover* carSpline = nullptr;
    GameObject* carBrakesParent = nullptr;
    GameObject* carReverseParent = nullptr; // kept for the scene; no action lights it
    GameObject* carLeftIndicatorParent = nullptr;
    GameObject* carRightIndicatorParent = nullptr;
    Transform* carCamPosition = nullptr; // kept for the scene; the camera uses CamLerp

    void awake() override;
    void start() override;

    void rightIndicatorOn();
    void rightIndicatorOFF();
    void leftIndicatorOn();
    void leftIndicatorOFF();
    void brakesOn();
    void brakesOFF();
    // Holds the car until it is moved again.
    void pauseCar();
    // Holds the car for `time` seconds; the end lets the brakes go and drives on.
    void pauseCar(float time);
    void StartMoving(); // brakes off, "Move" after 0.75 s
    void Move();        // along the path
    // The camera back to the car (viewpoint 0) after `time` seconds.
    void lerpToCar(float time);
    void lerpCamToCar();
    // The camera glides to viewpoint `index` (truncated).
    void lerpToCamPoint(float index);
};

} // namespace kb
