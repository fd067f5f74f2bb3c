#pragma once
// A checkpoint's look: the green marker while it is the current checkpoint, the yellow
// one while it is the preview of the next, and a row of chevrons that the checkpoint's
// own animation lights one after another by calling animate().

#include "core/core.h"

#include <vector>

namespace kb {

class checkpointAnimate : public Behaviour {
    KB_BEHAVIOUR(checkpointAnimate)
public:
    GameObject* yellow = nullptr;    // marker of the next checkpoint (preview)
    GameObject* green = nullptr;     // marker of the current checkpoint
    std::vector<GameObject*> arrows; // chevrons, lit in order
    int i = 0;                       // index of the next chevron to light

    // Lights the next chevron; after the last one, darkens them all for one step.
    void animate();
};

} // namespace kb
