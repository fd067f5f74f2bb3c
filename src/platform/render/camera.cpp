/*
 * Gathers the active, enabled cameras of the current scene, then those of the persistent objects,
 * and sorts them by depth for drawing.
 */
#include "render/camera.h"

#include "core/engine.h"

#include <algorithm>

namespace kb {

KB_REGISTER(Camera, KB_FIELD(fieldOfView), KB_FIELD(nearClip), KB_FIELD(farClip), KB_FIELD(depth))

namespace {
void collectCameras(const std::vector<GameObject*>& roots, std::vector<const Camera*>& out) {
    for (const GameObject* root : roots) {
        if (!root->activeInHierarchy()) continue;
        for (const Camera* c : root->getComponentsInChildren<Camera>())
            if (c->isActiveAndEnabled()) out.push_back(c);
    }
}
} // namespace

std::vector<const Camera*> Camera::drawOrder(const Engine& engine) {
    std::vector<const Camera*> out;
    if (const Scene* scene = engine.activeScene()) collectCameras(scene->roots(), out);
    collectCameras(engine.persistentObjects(), out);
    // Stable, so equal depths keep the order of collection: a scene camera at depth 0 stays ahead
    // of a persistent one at 0.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

} // namespace kb
