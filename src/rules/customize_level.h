#pragma once
// The level start options: one CustomizeLevel per level (active for the loaded one), and
// the overlay of driving-display objects they hide and show (CustomLevelUi).
//
// Which buttons the level hides, and the start-of-level prompts: "engine then belt"
// shows the engine-start button, whose press (DrivingControls) asks for the belt a second
// later; "only the belt" starts the engine at once and asks for the belt. When the prompts
// come: 0.2 s after the options start in lesson mode, on continue in the other modes, and
// at the end of the fly-over in a level that has one.

#include "core/core.h"

namespace kb {

class CustomLevelUi : public Behaviour {
    KB_BEHAVIOUR(CustomLevelUi)
public:
    static inline Handle<CustomLevelUi> instance;

    GameObject* rearCamButton = nullptr;
    GameObject* frontCamButton = nullptr;
    GameObject* leftIndicatorButton = nullptr;
    GameObject* rightIndicatorButton = nullptr;
    GameObject* dashBopard = nullptr;        // the gauges
    GameObject* controllerButtons = nullptr; // the driving buttons

    void awake() override;
};

class CustomizeLevel : public Behaviour {
    KB_BEHAVIOUR(CustomizeLevel)
public:
    static inline Handle<CustomizeLevel> instance;

    // Set means the button is hidden in this level (frontCam ... leftIndicator).
    bool useGenericTraffic = false;
    bool frontCam = false;
    bool rearCam = false;
    bool rightIndicator = false;
    bool leftIndicator = false;
    bool engineThenSeatBelt = false;
    bool onlySeatBeltAtStart = false;
    bool hasParkingCutscene = false;
    // The gameplay manager's generic traffic template, handed over by the scene builder
    // (the manager sits above this folder); placed when useGenericTraffic is set.
    ObjectTemplate genericTraffic;

    // Whether the level asks for the belt at all.
    bool asksForSeatBelt() const { return engineThenSeatBelt || onlySeatBeltAtStart; }

    void ask();            // askMore after 0.2 s
    void Continue();       // ask, unless the fly-over asks at its end
    void askForSeatBelt(); // askingSeat after 1 s
    void askingSeat();     // the seat-belt prompt
    void askMore();        // the first prompt
    void checkHidingUi();  // hides what the level hides; asks in lesson mode

    void awake() override;
    void onEnable() override;
    void start() override;

private:
    bool trafficPlaced_ = false;
};

} // namespace kb
