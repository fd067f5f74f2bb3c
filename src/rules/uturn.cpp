// The U-turn spot's placement record (no scene builds one yet; see uturn.h). The file keeps
// the registered spelling "Uturn" on purpose.

#include "rules/uturn.h"

namespace kb {

KB_REGISTER(Uturn, KB_FIELD(isUturnAllow), KB_FIELD(isCameFromCorrectWay),
            KB_FIELD(isCameFromWrongWay))

} // namespace kb
