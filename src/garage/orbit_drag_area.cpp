/*
 * Passes pointer drags over the garage to the orbit camera, when one is registered.
 */
#include "garage/orbit_drag_area.h"

#include "garage/touch_orbit_camera.h"

namespace kb {

KB_REGISTER(OrbitDragArea)

void OrbitDragArea::onDrag(const PointerEvent& event) {
    if (TouchOrbitCamera::instance) TouchOrbitCamera::instance->drag(event.delta);
}

} // namespace kb
