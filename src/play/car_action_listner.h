#pragma once
// A trigger volume on the lesson cutscene's path: when the cutscene car (tagged "Car")
// enters it, the car does one thing, chosen by the action code (indicators, brake
// lamps, path speed, a pause with a camera move, a stop).
// The file and class keep the registered spelling "CarActionListner" on purpose.

#include "core/core.h"

namespace kb {

class CarActionListner : public Behaviour {
    KB_BEHAVIOUR(CarActionListner)
public:
    // 1 right indicator on, 2 left indicator on, 3 both off, 4 brake lamps on, 5 camera
    // back to the car, 6 sign info + pause + camera point, 7 stop, 9 path speed; any
    // other code does nothing.
    int carAction = 0;
    float camIndex = 0;       // camera point of action 6, truncated to an int
    float pauseTime = 3.5f;   // seconds of action 6; the path pauses one second longer
    float speedChange = 3.5f; // path speed of action 9, metres per second

    void onTriggerEnter(Collider& other) override;
};

} // namespace kb
