#pragma once
// What the automation scripts drive besides scenes, the UI and the store: the
// on-screen driving controls and the autopilot. The vehicle layer provides them as
// engine services; a scene without a player car has none, and a script that needs
// them fails with a message that says so.

#include <string>
#include <string_view>

namespace kb {

class AutomationControls {
public:
    virtual ~AutomationControls() = default;
    // Presses or releases "gas", "brake", "left" or "right" as a finger would.
    // Returns false with a reason when the control is not there.
    virtual bool setControlHeld(std::string_view control, bool held, std::string& error) = 0;
};

class AutomationAutopilot {
public:
    virtual ~AutomationAutopilot() = default;
    virtual bool setAutopilot(bool on, std::string& error) = 0;
};

} // namespace kb
