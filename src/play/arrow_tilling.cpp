// The navigation arrow's scrolling texture. The file keeps the registered spelling
// "ArrowTilling" (tiling) on purpose.

#include "play/arrow_tilling.h"

#include "render/mesh_renderer.h"

namespace kb {

KB_REGISTER(ArrowTilling, KB_FIELD(scrollSpeed), KB_FIELD(MaterialId))

void ArrowTilling::start() {
    rend = gameObject().getComponent<MeshRenderer>();
}

void ArrowTilling::update() {
    if (!rend || MaterialId < 0 || MaterialId >= int(rend->materials.size())) {
        // Scene data without the material: say so once, not every frame.
        if (!warned_) {
            Log::warning("ArrowTilling on '" + gameObject().path() + "': no material " +
                         std::to_string(MaterialId) + " to scroll");
            warned_ = true;
        }
        return;
    }
    // The main texture ("_MainTex") offset, in texture widths.
    rend->materials[MaterialId].textureOffset = {float(Time::time()) * scrollSpeed, 0};
}

} // namespace kb
