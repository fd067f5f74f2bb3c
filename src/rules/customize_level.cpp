// The level start options and their overlay (see customize_level.h).

#include "rules/customize_level.h"

#include "prefs/prefs.h"
#include "rules/driving_controls.h"
#include "state/keys.h"
#include "ui/image.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

KB_REGISTER(CustomLevelUi, KB_FIELD(rearCamButton), KB_FIELD(frontCamButton),
            KB_FIELD(leftIndicatorButton), KB_FIELD(rightIndicatorButton), KB_FIELD(dashBopard),
            KB_FIELD(controllerButtons), KB_INSTANCE(instance))

KB_REGISTER(CustomizeLevel, KB_OP(ask), KB_OP(Continue), KB_OP(askForSeatBelt), KB_OP(askingSeat),
            KB_OP(askMore), KB_OP(checkHidingUi), KB_FIELD(useGenericTraffic), KB_FIELD(frontCam),
            KB_FIELD(rearCam), KB_FIELD(rightIndicator), KB_FIELD(leftIndicator),
            KB_FIELD(engineThenSeatBelt), KB_FIELD(onlySeatBeltAtStart),
            KB_FIELD(hasParkingCutscene), KB_INSTANCE(instance))

void CustomLevelUi::awake() {
    // An overlay that is already registered keeps its place; a second one does not replace it.
    if (!instance) instance = this;
}

void CustomizeLevel::awake() {
    if (!instance) instance = this;
}

void CustomizeLevel::onEnable() {
    if (!useGenericTraffic || trafficPlaced_) return;
    // This exit comes before trafficPlaced_ is set, so a later activation looks for the template
    // again.
    if (!genericTraffic) {
        Log::error("CustomizeLevel: useGenericTraffic is set but the scene has no generic "
                   "traffic; none placed");
        return;
    }
    trafficPlaced_ = true; // once, also when the options are shown again
    engine().instantiate(genericTraffic).setActive(true);
}

void CustomizeLevel::start() {
    checkHidingUi();
}

void CustomizeLevel::checkHidingUi() {
    CustomLevelUi* ui = CustomLevelUi::instance.get();
    if (!ui) {
        Log::warning("CustomizeLevel: no CustomLevelUi in this scene; no button hidden");
    } else {
        // A level with a fly-over begins without gauges and driving buttons; askMore shows both
        // again, so they stay hidden until it runs.
        if (hasParkingCutscene) {
            show(ui->dashBopard, false);
            show(ui->controllerButtons, false);
        }
        if (frontCam) show(ui->frontCamButton, false);
        if (rearCam) show(ui->rearCamButton, false);
        if (rightIndicator) show(ui->rightIndicatorButton, false);
        if (leftIndicator) show(ui->leftIndicatorButton, false);
    }
    // Asking does not depend on the overlay found above: mode 0 asks even when no button could be
    // hidden. In the other modes the first prompt waits for a call from outside this method, such
    // as Continue.
    if (prefs().getFloat(keys::Mode) == 0) ask();
}

void CustomizeLevel::ask() {
    invoke("askMore", 0.2f);
}

void CustomizeLevel::Continue() {
    // Asking here during a fly-over would bring up the prompts and the driving buttons before it
    // has ended.
    if (!hasParkingCutscene) ask();
}

void CustomizeLevel::askForSeatBelt() {
    invoke("askingSeat", 1.0f);
}

void CustomizeLevel::askMore() {
    if (hasParkingCutscene) {
        if (CustomLevelUi* ui = CustomLevelUi::instance.get()) {
            show(ui->dashBopard, true);
            show(ui->controllerButtons, true);
        }
    }
    DrivingControls* controls = DrivingControls::instance.get();
    const VehicleController* car = PlayerVehicle::active();
    // Asked again (the lesson's OK after its options asked) once the engine runs: the belt
    // prompt is on its way, so the engine prompt stays away.
    const bool engineRuns = car && car->engineRunning();
    if (engineThenSeatBelt && !engineRuns) {
        if (!controls || !controls->engineStartButton) {
            Log::error("CustomizeLevel: no engine-start button of DrivingControls; the engine "
                       "prompt is not shown");
        } else {
            // pressEngineStart leaves the button on engineOnSprite, so the picture is set back
            // each time the prompt is shown.
            controls->engineStartButton->sprite = controls->engineOffSprite;
            controls->engineStartButton->gameObject().setActive(true);
            show(controls->engineBg, true);
        }
    }
    // The engine is started from code here, so neither the rule count nor the one-second wait of
    // DrivingControls::pressEngineStart applies. If both options are set, askingSeat takes away
    // the engine prompt shown just above.
    if (onlySeatBeltAtStart) {
        if (VehicleController* car = PlayerVehicle::active())
            car->startEngine();
        else
            Log::warning("CustomizeLevel: no active player car; the engine is not started");
        askingSeat();
    }
}

void CustomizeLevel::askingSeat() {
    DrivingControls* controls = DrivingControls::instance.get();
    if (!controls) {
        Log::error("CustomizeLevel: no DrivingControls in this scene; the seat-belt prompt is "
                   "not shown");
        return;
    }
    // The engine prompt is removed before the belt is checked, so it goes away even when the belt
    // is already fastened and no new prompt follows.
    if (controls->engineStartButton) controls->engineStartButton->gameObject().setActive(false);
    show(controls->engineBg, false);
    // The belt fastened before the prompt came keeps its button away.
    if (controls->isSeatBeltFasten) return;
    // setSeatBelt hides this button and its background again once the belt is fastened.
    if (controls->seatBeltButton) controls->seatBeltButton->gameObject().setActive(true);
    show(controls->seatBg, true);
}

} // namespace kb
