#include "play/events_script.h"

namespace kb {

// Its operations and the "isAI" field come from AiCar's table.
KB_REGISTER(EventsScript, KB_BASE(AiCar))

} // namespace kb
