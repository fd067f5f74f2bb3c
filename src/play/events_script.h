#pragma once
// The same "isAI" switch as AiCar under the name some scene events use.
// No scene builds one yet, for the reasons ai_car.h gives: nothing in the game asks for the
// switch or reads the flag.

#include "play/ai_car.h"

namespace kb {

class EventsScript : public AiCar {
    KB_BEHAVIOUR(EventsScript)
};

} // namespace kb
