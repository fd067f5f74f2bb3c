#pragma once
// The widget behind every garage panel that catches drags on the open garage (a tap on a
// button never reaches it) and hands them to the orbit camera. The interface routes
// pointer drags only to widgets, so the 3D camera needs this stand-in on the canvas.

#include "core/core.h"
#include "ui/pointer_handler.h"

namespace kb {

class OrbitDragArea : public Behaviour, public PointerHandler {
    KB_BEHAVIOUR(OrbitDragArea)
public:
    void onDrag(const PointerEvent& event) override;
};

} // namespace kb
