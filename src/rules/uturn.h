#pragma once
// Placement data of a U-turn spot, kept for the level scenes; it has no behaviour of its
// own (the U_Turn detector does the judging).
// No scene builds one yet: a level file's U-turn ban ("kind": "U_Turn") builds the U_Turn
// detector with its boundary and gates, the level format has no entry for this record, and
// nothing in the game reads its fields, so there is nothing to wire it to.
// The file and class keep the registered spelling "Uturn" (U-turn) on purpose.

#include "core/object.h"

#include <vector>

namespace kb {

class Uturn : public Behaviour {
    KB_BEHAVIOUR(Uturn)
public:
    bool isUturnAllow = false;
    bool isCameFromCorrectWay = false;
    std::vector<GameObject*> correctWayColliders;
    bool isCameFromWrongWay = false;
    std::vector<GameObject*> wrongWayColliders;
    std::vector<GameObject*> uTurnDetectingColliders;
};

} // namespace kb
