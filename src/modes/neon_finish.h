#pragma once
// A neon-framed finish box: the end of a lesson level (fill bar, then the finish scene),
// the whole of a single-box parking level (parked on first contact), or one box of a
// multi-box level (fill bar; leaving early empties it). Its tubes light one after the
// other, 0.2 s apart, for as long as the box exists.

#include "core/core.h"

#include <vector>

namespace kb {

class NeonFinish : public Behaviour {
    KB_BEHAVIOUR(NeonFinish)
public:
    static constexpr float kChaseSeconds = 0.2f;

    std::vector<GameObject*> neonObject;  // the frame's tubes, lit in order
    GameObject* parkHereSprite = nullptr; // the first child, taken when the box becomes active
    bool isCarParked = false;
    bool isMultiparking = false; // a Parking sequence runs in this scene
    bool startBar = false;       // the fill bar is running
    float mode = 0;              // Mode when the box became active
    bool inside = false;         // the car has touched the box
    int i = 0;                   // next tube to light

    void onEnable() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

    // One step of the neon chase.
    void awi();
    void carParked();
    void startParkedCutscene();

private:
    void hideFirstChild();
};

} // namespace kb
