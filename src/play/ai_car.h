#pragma once
// Switches the bool "isAI" of the animator on its own object a few seconds after an
// animation or scene event asks for it. No game code calls it.
// No scene builds one yet: the towns' traffic is driven by code (TrafficSpawner and
// TrafficCar in the vehicle layer), no animation or scene event of the game asks for the
// switch and nothing reads an "isAI" flag; tests/game/play/collisions_test.cpp pins its
// timing on a fixture object.

#include "core/core.h"

namespace kb {

class AiCar : public Behaviour {
    KB_BEHAVIOUR(AiCar)
public:
    static constexpr float kDelaySeconds = 5;

    // Schedules "TrueAI" after 5 s.
    void OnAIBoolTrue();
    // Cancels every pending "TrueAI" (so two requests within 5 s set the flag once),
    // then sets "isAI" to true.
    void TrueAI();
    // The same with "FalseAI" and false.
    void OnAIBoolFalse();
    void FalseAI();

private:
    void setFlag(bool value);
};

} // namespace kb
