/*
 * Registers the three flags of the placement data; no logic here.
 */
#include "rules/uturn.h"

namespace kb {

KB_REGISTER(Uturn, KB_FIELD(isUturnAllow), KB_FIELD(isCameFromCorrectWay),
            KB_FIELD(isCameFromWrongWay))

} // namespace kb
