/*
 * Fills the renderer's place without drawing: a frame only raises a counter, and a screenshot
 * fails with a message.
 */
#include "render/null_render_backend.h"

namespace kb {

void NullRenderBackend::drawFrame(const Scene& scene, const std::vector<GameObject*>& persistent) {
    (void)scene;
    (void)persistent;
    ++frames_;
}

bool NullRenderBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    (void)file;
    error = "screenshots need the windowed edition or --render";
    return false;
}

} // namespace kb
