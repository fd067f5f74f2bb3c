// The driving display: the speed reading, needle and gear letter of the active player car
// and the three dashboard buttons.

#include "vehicle/dashboard.h"

#include "core/log.h"
#include "ui/button.h"
#include "ui/text.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kb {

KB_REGISTER(Dashboard, KB_OP(pressEngineStart), KB_OP(pressLeftIndicator),
            KB_OP(pressRightIndicator), KB_FIELD(handleButtons), KB_INSTANCE(instance))

void Dashboard::wire(Wire& w, Button* button, void (Dashboard::*press)()) {
    // A missing button leaves the Wire empty, and unwire() accepts that, so each of the three
    // buttons is optional.
    if (!button) return;
    w.button = button;
    // The listener captures this, so it must be removed before the dashboard goes; onDestroy()
    // does that. handleButtons is read at each click, so changing it takes effect without wiring
    // again.
    w.listener = button->onClick.addListener([this, press] {
        if (handleButtons) (this->*press)();
    });
}

void Dashboard::unwire(Wire& w) {
    if (Button* b = w.button.get()) b->onClick.removeListener(w.listener);
    // Emptied so that a second unwire() finds no button and does nothing.
    w = {};
}

void Dashboard::awake() {
    if (!instance) instance = this;
    wire(start_, engineStartButton, &Dashboard::pressEngineStart);
    wire(left_, leftIndicatorButton, &Dashboard::pressLeftIndicator);
    wire(right_, rightIndicatorButton, &Dashboard::pressRightIndicator);
}

void Dashboard::onDestroy() {
    unwire(start_);
    unwire(left_);
    unwire(right_);
}

void Dashboard::pressEngineStart() {
    if (VehicleController* car = PlayerVehicle::active())
        car->startEngine();
    else
        Log::info("Dashboard: no active player car; engine start skipped");
}

void Dashboard::pressLeftIndicator() {
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("Dashboard: no active player car; left indicator skipped");
        return;
    }
    // Pressing left while the right indicator is on goes straight to left, without passing through
    // Off.
    car->setIndicator(car->indicatorState == IndicatorState::Left ? IndicatorState::Off
                                                                  : IndicatorState::Left);
}

void Dashboard::pressRightIndicator() {
    VehicleController* car = PlayerVehicle::active();
    if (!car) {
        Log::info("Dashboard: no active player car; right indicator skipped");
        return;
    }
    car->setIndicator(car->indicatorState == IndicatorState::Right ? IndicatorState::Off
                                                                   : IndicatorState::Right);
}

void Dashboard::update() {
    refreshSpeed();
}

float Dashboard::needleRoll(float kmh) const {
    // A dial top of zero or less would divide by zero below.
    const float top = dialTopKmh > 0 ? dialTopKmh : 1.0f;
    // With the defaults, 120 km/h is half of 240, so the roll is 135 - 270 * 0.5 = 0, straight up;
    // 240 km/h and above give -135.
    return needleZeroDegrees - needleSweepDegrees * std::clamp(kmh / top, 0.0f, 1.0f);
}

char Dashboard::gearOf(const VehicleController* car) {
    if (!car || !car->engineRunning()) return 'N';
    return car->inReverse() ? 'R' : 'D';
}

void Dashboard::refreshSpeed() {
    const VehicleController* car = PlayerVehicle::active();
    // Stored before the widget checks, so speedReading() is right even on a display without needle
    // or text.
    speedReading_ = car ? car->speedKmh() : 0.0f;
    if (speedNeedle) speedNeedle->transform.setLocalEulerAngles({0, 0, needleRoll(speedReading_)});
    // shownGear_ starts at 0, which is no gear letter, so the first update with a gearText writes
    // it.
    if (const char gear = gearOf(car); gearText && gear != shownGear_) {
        shownGear_ = gear;
        gearText->text.assign(1, gear); // one letter: no allocation
    }
    if (!speedText) return;
    // Rounded to nearest, so 49.6 shows 50. shownSpeed_ starts at -1, so a standing car still gets
    // its first "0" written.
    const int whole = int(std::lround(speedReading_));
    if (whole == shownSpeed_) return; // rewrite (and allocate) only on a change
    shownSpeed_ = whole;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", whole);
    speedText->text = buffer;
}

} // namespace kb
