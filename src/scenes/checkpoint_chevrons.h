#pragma once
// The timer that lights a checkpoint's chevrons: it steps the checkpointAnimate on its
// object at a fixed rate of game time, from the scene start on.

#include "core/core.h"

namespace kb {

class CheckpointChevrons : public Behaviour {
    KB_BEHAVIOUR(CheckpointChevrons)
public:
    float stepSeconds = 0.3f; // one chevron per step

    void start() override;
};

} // namespace kb
