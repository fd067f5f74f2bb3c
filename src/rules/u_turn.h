#pragma once
// A U-turn ban: a row of gates (children of this object, in driving order) inside a
// boundary volume. Only the next gate is open at a time; passing the last one without
// having left the boundary is a U-turn, reported once per complete pass. Leaving the
// boundary starts the detection over at gate 0.

#include "core/object.h"

#include <cstdint>
#include <vector>

namespace kb {

class U_Turn : public Behaviour {
    KB_BEHAVIOUR(U_Turn)
public:
    bool isTrigger = false;                // this pass has been reported
    std::vector<GameObject*> allColliders; // the gates, in driving order; at least one
    std::int32_t countTrigger = 0;         // gates passed in this pass

    void onEnable() override;
    // Starts over: all gates closed but gate 0.
    void resetColliders();
    // A gate was passed: close it and open the next, or report the U-turn after the last.
    void incrementCollide();
};

} // namespace kb
