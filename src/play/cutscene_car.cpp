/*
 * Runs a cutscene car's lamps, path movement and camera requests. start() lights the brake lamps,
 * StartMoving() puts them out one second later, and Move() sets the car going 0.75 s after that,
 * 1.75 s in all. Camera moves go to the shared CamLerp as a choice of viewpoint.
 */
#include "play/cutscene_car.h"

#include "path/path_mover.h"
#include "play/cam_lerp.h"

namespace kb {

KB_REGISTER(CutsceneCar, KB_OP(rightIndicatorOn), KB_OP(rightIndicatorOFF), KB_OP(leftIndicatorOn),
            KB_OP(leftIndicatorOFF), KB_OP(brakesOn), KB_OP(brakesOFF),
            KB_OP_AS(pauseCar, void (CutsceneCar::*)()), KB_OP(StartMoving), KB_OP(Move),
            KB_OP(lerpToCar), KB_OP(lerpCamToCar), KB_OP(lerpToCamPoint), KB_FIELD(carSpline),
            KB_FIELD(carBrakesParent), KB_FIELD(carReverseParent), KB_FIELD(carLeftIndicatorParent),
            KB_FIELD(carRightIndicatorParent), KB_INSTANCE(instance))

namespace {

// A car may leave a lamp group unset; the call then does nothing.
void lamp(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

void glideTo(int viewpoint) {
    CamLerp* cam = CamLerp::instance.get();
    if (!cam) {
        Log::info("CutsceneCar: no CamLerp in this scene; the camera stays");
        return;
    }
    // A t left at 1 from the last glide would put the camera on the new viewpoint in a single
    // step.
    cam->t = 0;
    cam->num = viewpoint;
}

} // namespace

void CutsceneCar::awake() {
    if (!instance) instance = this;
}

void CutsceneCar::start() {
    brakesOn();
    invoke("StartMoving", 1.0f);
}

void CutsceneCar::rightIndicatorOn() {
    lamp(carRightIndicatorParent, true);
}
void CutsceneCar::rightIndicatorOFF() {
    lamp(carRightIndicatorParent, false);
}
void CutsceneCar::leftIndicatorOn() {
    lamp(carLeftIndicatorParent, true);
}
void CutsceneCar::leftIndicatorOFF() {
    lamp(carLeftIndicatorParent, false);
}
void CutsceneCar::brakesOn() {
    lamp(carBrakesParent, true);
}
void CutsceneCar::brakesOFF() {
    lamp(carBrakesParent, false);
}

void CutsceneCar::pauseCar() {
    if (carSpline) carSpline->pause();
}

void CutsceneCar::pauseCar(float time) {
    if (!carSpline) return;
    // The lamps are only released here, when the pause ends; lighting them is left to the caller.
    carSpline->pauseFor(time, [this] { brakesOFF(); });
}

void CutsceneCar::StartMoving() {
    brakesOFF();
    invoke("Move", 0.75f);
}

void CutsceneCar::Move() {
    if (carSpline)
        carSpline->startMoving();
    else
        Log::warning("CutsceneCar: " + gameObject().path() + " has no path mover; it stays");
}

void CutsceneCar::lerpToCar(float time) {
    invoke("lerpCamToCar", time);
}

void CutsceneCar::lerpCamToCar() {
    glideTo(0);
}

void CutsceneCar::lerpToCamPoint(float index) {
    // The fraction is cut off, so 2.9 selects viewpoint 2.
    glideTo(int(index));
}

} // namespace kb
