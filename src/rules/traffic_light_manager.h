#pragma once
// One traffic light. Its three lamps cycle on a fixed 2.5 s tick (green, yellow, red, red,
// yellow, green, ...); while red, and through the yellow that follows it, `halt` is active
// and holds road traffic back. When the player's car leaves the light's volume the light
// judges it once: leaving in the first 2.5 s of red is running the light.

#include "core/core.h"

#include <cstdint>

namespace kb {

class Collider;
class MeshRenderer;

class TrafficLightManager : public Behaviour {
    KB_BEHAVIOUR(TrafficLightManager)
public:
    GameObject* halt = nullptr;         // active while traffic must stop (content is scene data)
    MeshRenderer* greenLight = nullptr; // each lamp glows through its SECOND material (index 1)
    MeshRenderer* yellowLight = nullptr;
    MeshRenderer* redLight = nullptr;
    bool forward = true;     // the phase counter counts up while set
    bool backward = false;   // kept for the scene data; nothing reads it
    bool isTriggerd = false; // the car has been judged; never cleared
    std::int32_t val = 0;    // phase counter, 0 to 3; 3 only in the first half of red

    // Starts the tick: at once, then every 2.5 s of game time.
    void start() override;

    // One tick of the light (scheduled by name).
    void ChangeColor();
    // Light one lamp, switch the other two off; Green and Red also set `halt`.
    void Green();
    void Yellow();
    void Red();

    void onTriggerExit(Collider& other) override;

    static constexpr float kTickSeconds = 2.5f;
    // A lit lamp: its glass material (this index) has this keyword on.
    static constexpr int kGlowMaterial = 1;
    static constexpr const char* kGlowKeyword = "_EMISSION";

private:
    void lightFor(std::int32_t phase);
};

} // namespace kb
