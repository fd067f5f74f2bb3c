#pragma once
// The autopilot: a driver model that plays a level through the same on-screen controls a
// player uses. Every physics step (after the world has moved) it answers a prompt a player
// would answer, starts the engine if it is off, looks at what a player sees, decides, and
// presses, releases or turns the controls of the selected controller type:
//
//   seeing     the navigation arrow's target, the next checkpoint's preview, the boxes,
//              the cars ahead and the traffic at the next crossing (autopilot_perception)
//   rules      the signs, lights, crossings and no-stop zones ahead (autopilot_rules)
//   deciding   pure pursuit along the route, the speed profile, into a box nose first or
//              backing in, keeping to the rules, reverse-and-retry when stuck
//              (autopilot_planning)
//   pressing   prompts, engine start, indicators, pedals and steering (autopilot_controls)
//
// It keeps its own step counter as its clock, so a run is the same on every machine.

#include "app/autopilot_controls.h"
#include "app/autopilot_frame.h"
#include "app/autopilot_perception.h"
#include "app/autopilot_planning.h"
#include "app/autopilot_rules.h"
#include "core/automation.h"
#include "core/engine.h"

#include <string>

namespace kb {

class VehicleController;

class Autopilot : public EngineSystem, public AutomationAutopilot {
public:
    using Tuning = AutopilotTuning;
    using Phase = AutopilotPhase;

    explicit Autopilot(Engine& engine);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    Tuning tuning;

    // AutomationAutopilot: on needs a scene with a player car or on-screen controls.
    bool setAutopilot(bool on, std::string& error) override;
    bool on() const { return on_; }
    Phase phase() const { return planner_.phase; }
    int stuckRecoveries() const { return planner_.recoveries(); }
    const AutopilotRules& rules() const { return rules_; }
    AutopilotRules& rules() { return rules_; }
    static const char* phaseName(Phase phase) { return autopilotPhaseName(phase); }

    // EngineSystem
    void physicsStep(float fixedDeltaSeconds) override;
    void sceneUnloading(Scene& scene) override;

private:
    void reset();
    // Slows or stops a forward `command` for the rules and what is ahead on the route.
    void obeyRules(const VehicleController& car, AutopilotCommand& command);

    Engine& engine_;
    bool on_ = false;
    pilot::Clock clock_;
    AutopilotRules rules_;
    AutopilotPerception perception_{clock_};
    AutopilotPlanner planner_{tuning, clock_};
    AutopilotControls controls_{engine_, clock_};
};

} // namespace kb
