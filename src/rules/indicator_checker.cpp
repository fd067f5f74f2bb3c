// The turn-indicator check and the reset of the indicators on leaving the volume.

#include "rules/indicator_checker.h"

#include "physics/collider.h"
#include "prefs/prefs.h"
#include "rules/driving_controls.h"
#include "rules/pelmora_notification.h"
#include "state/keys.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

namespace kb {

// Judges whether the required indicator was on at some moment while the tagged car was inside the
// volume. onTriggerStay() polls for the matching state and reports success; onTriggerExit()
// reports the failure if no stay step succeeded. Both share isTrigger as a latch, so a checker
// gives one verdict at most. The clean-up on exit stands outside the latch and goes through
// DrivingControls for the pictures and the active player car for the state.
KB_REGISTER(IndicatorChecker, KB_FIELD(currentIndicatorType), KB_FIELD(isTrigger))

namespace {

// `report` serves the log line alone. Callers test the result, so without a monitor the message is
// dropped but the verdict stands.
PelmoraNotification* monitorFor(const char* report) {
    PelmoraNotification* monitor = PelmoraNotification::instance.get();
    if (!monitor)
        Log::info(std::string("IndicatorChecker: no PelmoraNotification in this scene; ") + report +
                  " skipped");
    return monitor;
}

// Takes a null car, so the exit path can call it without a test of its own.
void indicatorsOff(VehicleController* car) {
    if (car) car->setIndicator(IndicatorState::Off);
}

} // namespace

void IndicatorChecker::onTriggerStay(Collider& other) {
    if (isTrigger || !other.gameObject().compareTag("Car")) return;
    const VehicleController* car = PlayerVehicle::active();
    if (!car) {
        if (!noCarLogged_)
            Log::info("IndicatorChecker: no active player car; indicator check skipped");
        noCarLogged_ = true;
        // isTrigger stays false here, so a later step can still judge once a car is active.
        return;
    }
    // The hazard lights (All) count for neither side.
    if (currentIndicatorType == IndicatorType::LeftTurn &&
        car->indicatorState == IndicatorState::Left) {
        // Latched before the monitor is looked up; otherwise a scene without one would log again
        // at every step.
        isTrigger = true;
        if (PelmoraNotification* m = monitorFor("\"You Followed Left Indicator\""))
            m->showAccomplishedNotification("You Followed Left Indicator", TrafficSigns::LeftTurn);
    } else if (currentIndicatorType == IndicatorType::RightTurn &&
               car->indicatorState == IndicatorState::Right) {
        isTrigger = true;
        if (PelmoraNotification* m = monitorFor("\"You Followed Right Indicator\""))
            m->showAccomplishedNotification("You Followed Right Indicator",
                                            TrafficSigns::RightTurn);
    }
}

void IndicatorChecker::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Car")) return;
    if (!isTrigger) {
        // The licence test judges turns its own way: nothing shown, nothing counted.
        if (prefs().getFloat(keys::Mode) != 3) {
            // Worked case for LeftTurn: a car that passes with its hazards on has state All, never
            // matches in the stay check, and gets the left message here.
            const bool left = currentIndicatorType == IndicatorType::LeftTurn;
            const char* msg = left ? "Forgot To On Left Indicator" : "Forgot To On Right Indicator";
            if (PelmoraNotification* m = monitorFor(msg))
                m->showAlertNotification(msg,
                                         left ? TrafficSigns::LeftTurn : TrafficSigns::RightTurn);
        }
        // Outside the mode test, so a silent exit in mode 3 uses up the checker as well.
        isTrigger = true;
    }

    // On every exit, judged or not.
    DrivingControls* buttons = DrivingControls::instance.get();
    // Pictures and car state are reset independently: if one of the two is missing, the other is
    // still reset.
    VehicleController* car = PlayerVehicle::active();
    if (!buttons)
        Log::info("IndicatorChecker: no DrivingControls in this scene; button pictures not "
                  "reset");
    if (!car) Log::info("IndicatorChecker: no active player car; indicators not switched off");
    if (buttons) buttons->showRightBlinkOff();
    indicatorsOff(car);
    if (buttons) buttons->showLeftBlinkOff();
    indicatorsOff(car);
}

} // namespace kb
