#pragma once
// What draws a frame. The OpenGL ES backend draws the 3D pass (cameras, mesh
// renderers) and the UI pass; the null backend of headless runs draws nothing. No
// graphics library type appears here, so game code and tests never see one.

#include <filesystem>
#include <string>
#include <vector>

namespace kb {

class GameObject;
class Scene;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the loaded scene and the persistent objects (the advertising set-up).
    virtual void drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) = 0;
    // Writes the last drawn frame as a PNG. On failure returns false with a reason
    // a script can print.
    virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
    // Whether frames are really drawn (a window or an offscreen surface).
    virtual bool canDraw() const = 0;
};

} // namespace kb
