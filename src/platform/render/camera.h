#pragma once
// A camera: the view the 3D pass draws from, looking along its object's forward (+z)
// axis. Enabled cameras draw in order of depth, lower first, so a higher depth draws
// on top. The garage shortens farClip to 1 so that the map hides the garage.

#include "core/math.h"
#include "core/object.h"

#include <vector>

namespace kb {

class Engine;

class Camera : public Behaviour {
    KB_BEHAVIOUR(Camera)
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;  // metres
    float farClip = 1000;   // metres
    float depth = 0;        // draw order among cameras
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The enabled cameras of the loaded scene and the persistent objects, by depth
    // (equal depths in tree order). For backends; allocates.
    static std::vector<const Camera*> drawOrder(const Engine& engine);
};

} // namespace kb
