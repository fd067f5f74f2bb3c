// The autopilot's step: answer, start, see, decide, press (see autopilot.h).

#include "app/autopilot.h"

#include "adsdk/ad_sdk.h"

#include "core/core.h"
#include "vehicle/mobile_controls.h"
#include "vehicle/player_vehicle.h"
#include "vehicle/vehicle_controller.h"

#include <algorithm>

namespace kb {

Autopilot::Autopilot(Engine& engine) : engine_(engine) {}

Autopilot::~Autopilot() {
    // Leaves the engine it was plugged into, so a later frame cannot reach it.
    engine_.removeSystem(*this);
    // The service slot is cleared only while it still points here, so a different autopilot
    // registered since then keeps its place.
    if (engine_.service<AutomationAutopilot>() == static_cast<AutomationAutopilot*>(this))
        engine_.setService<AutomationAutopilot>(nullptr);
}

bool Autopilot::setAutopilot(bool on, std::string& error) {
    if (on == on_) return true;
    if (!on) {
        if (MobileControls* controls = MobileControls::instance.get()) controls_.release(*controls);
        on_ = false;
        planner_.phase = Phase::Off;
        Log::info("autopilot off");
        return true;
    }
    if (!PlayerVehicle::active() && !MobileControls::instance) {
        const Scene* s = engine_.activeScene();
        error = "no player car and no on-screen controls in scene " +
                (s ? s->name() : std::string("(none)"));
        return false;
    }
    reset();
    on_ = true;
    planner_.phase = Phase::Waiting;
    Log::info("autopilot on");
    return true;
}

void Autopilot::reset() {
    perception_.reset();
    planner_.reset();
    controls_.reset();
    rules_.reset();
}

void Autopilot::sceneUnloading(Scene& scene) {
    (void)scene;
    if (!on_) return;
    reset(); // handles of the old scene read empty anyway; the state is per level
    planner_.phase = Phase::Waiting;
}

void Autopilot::obeyRules(const VehicleController& car, AutopilotCommand& command) {
    Vec3 points[4];
    const int count = perception_.route(points);
    const AutopilotRules::Advice& advice =
        rules_.advise(engine_.activeScene(), car, points, count, clock_.step, clock_.dt);
    if (advice.indicator != 0) controls_.signal(car, advice.indicator);
    // Behind a car or a person, or giving way at a crossing. The crossing is looked at
    // before what is ahead is scanned again, so it sees the traffic of the last scan.
    const float giveWay = perception_.giveWayStopMetres(car, points, count, tuning.giveWaySeconds);
    const float ahead = perception_.carAheadStopMetres(engine_.activeScene(), car, points, count);
    planner_.keepToRules(car, advice, std::min(ahead, giveWay), command);
}

void Autopilot::physicsStep(float fixedDeltaSeconds) {
    if (!on_) return;
    ++clock_.step;
    clock_.dt = fixedDeltaSeconds > 0 ? fixedDeltaSeconds : 0.02f;
    controls_.answerPrompts();
    VehicleController* car = PlayerVehicle::active();
    MobileControls* controls = MobileControls::instance.get();
    if (!car || !controls || !car->isActiveAndEnabled()) {
        planner_.phase = Phase::Waiting;
        return;
    }
    if (!controls->isActiveAndEnabled()) {
        planner_.phase = Phase::Waiting;
        return;
    }
    // A full-screen ad covers the controls: hands off until it closes.
    if (const AdSdk* ads = engine_.service<AdSdk>(); ads && ads->shown()) {
        planner_.phase = Phase::Waiting;
        controls_.release(*controls);
        return;
    }
    if (!car->engineRunning()) {
        planner_.phase = Phase::StartEngine;
        controls_.release(*controls);
        controls_.startEngine();
        return;
    }
    if (controls_.waitForSeatBelt()) { // no gas before the belt
        planner_.phase = Phase::StartEngine;
        controls_.release(*controls);
        return;
    }
    if (controls_.closeGuide(*controls)) return;
    const AutopilotPerception::TargetChange change =
        perception_.refreshTarget(engine_.activeScene(), *car);
    if (change.changed) planner_.targetChanged(*car, change.leftBox);
    AutopilotCommand c = planner_.plan(*car, perception_);
    if (c.direction > 0 && planner_.phase != Phase::Parked && planner_.phase != Phase::LeaveBox)
        obeyRules(*car, c);
    planner_.watchProgress(*car, c);
    controls_.apply(*controls, *car, c);
}

} // namespace kb
