#pragma once
// Placement data of a U-turn spot, kept for the level scenes; it has no behaviour of its
// own (the U_Turn detector does the judging).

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
