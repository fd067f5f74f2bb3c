/*
 * Registers the level button's type and fields; it has no logic here.
 */
#include "flow/mission.h"

namespace kb {

KB_REGISTER(Mission, KB_FIELD(id), KB_FIELD(lerpAmount), KB_FIELD(currentEnv),
            KB_FIELD(blueLevelButton), KB_FIELD(yellowLevelButton), KB_FIELD(lockedLevelButton))

} // namespace kb
