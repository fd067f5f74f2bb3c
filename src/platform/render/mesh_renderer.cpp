/*
 * Reaches a renderer's materials by position, adding a default one or logging a bad index.
 */
#include "render/mesh_renderer.h"

#include "core/log.h"

namespace kb {

KB_REGISTER(MeshRenderer, KB_FIELD(mesh))

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back("Default");
    // The reference holds until materials next reallocates, so take it again after adding.
    return materials.front();
}

Material* MeshRenderer::materialAt(int index) {
    if (index >= 0 && index < int(materials.size())) return &materials[std::size_t(index)];
    Log::error("MeshRenderer on '" + gameObject().path() + "': no material " +
               std::to_string(index) + " (it has " + std::to_string(materials.size()) + ")");
    return nullptr;
}

} // namespace kb
