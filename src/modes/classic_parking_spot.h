#pragma once
// One box of a multi-box parking level. Touching it with the player's car brakes the car
// hard, slows the game and runs the fill bar; when the bar is full the sequence moves on,
// or, for the last box, the finish scene plays. Leaving the box does not stop the bar.

#include "core/core.h"

namespace kb {

class ClassicParkingSpot : public Behaviour {
    KB_BEHAVIOUR(ClassicParkingSpot)
public:
    GameObject* arrow = nullptr;        // painted arrow (has a renderer)
    GameObject* square = nullptr;       // painted outline (has a renderer)
    GameObject* animateArrow = nullptr; // pointer above the box while it is the target
    bool isReverseParkingSpot = false;  // may only be entered in reverse
    GameObject* reverseParkingCheckingCollider = nullptr; // the gate, a child of the box
    float mode = 0;                                       // kept for scene data; unused
    bool inside = false;                                  // the car has touched the box
    bool startBar = false;                                // the fill bar is running
    bool isCarParked = false;                             // this box finished the level

    void onEnable() override;
    void onTriggerStay(Collider& other) override;
    void update() override;

    void carParked();
    void startParkedCutscene();
};

} // namespace kb
