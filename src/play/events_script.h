#pragma once
// The same "isAI" switch as AiCar under the name some scene events use.

#include "play/ai_car.h"

namespace kb {

class EventsScript : public AiCar {
    KB_BEHAVIOUR(EventsScript)
};

} // namespace kb
