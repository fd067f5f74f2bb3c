#pragma once
// Scrolls the navigation arrow's texture along its length so that the arrow seems to
// flow toward the target.
// The file and class keep the registered spelling "ArrowTilling" (tiling) on purpose.

#include "core/core.h"

namespace kb {

class MeshRenderer;

class ArrowTilling : public Behaviour {
    KB_BEHAVIOUR(ArrowTilling)
public:
    ArrowTilling() : scrollSpeed(5) {}

    float scrollSpeed;            // texture widths per second
    MeshRenderer* rend = nullptr; // the renderer of this object, taken at the scene start
    int MaterialId = 0;           // index of the material to scroll

    void start() override;
    void update() override;

private:
    bool warned_ = false;
};

} // namespace kb
